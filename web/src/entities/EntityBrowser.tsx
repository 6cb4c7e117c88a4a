// The entities screen: browse the things the memory found in the notes by
// type, search and page through them, and review or edit the shown one.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import { platformWords, SkeletonList } from "../ui";
import { EntityDetail } from "./EntityDetail";
import { BulkBar, PossibleDuplicates, SharePanel, TeamRow } from "./EntityReview";
import { ExtractDialog, ProgressPanel } from "./EntityRuns";
import {
  counted, isReviewed, list, listTotal, offeredTypes, pageRange, type Row, sortRows, typeLabel,
} from "./entityModel";
import { PAGE_SIZE, useEntityBrowser } from "./useEntityBrowser";
import { useEntityReview } from "./useEntityReview";
import "./entities.css";

const AUTO_ROW_TITLE = "Tavro auto-resolved this at high confidence, so it is not in your review queue";
const SHARED_TITLE = "Shared with your team. New memories about it are shared automatically.";

export function EntityRow({ row, onShow, ticked, onTick, shared }: {
  row: Row; onShow: () => void; ticked?: boolean; onTick?: (shift: boolean) => void; shared?: boolean;
}) {
  const edge = row.inferred ? "var(--warn-line)" : isReviewed(row) ? "var(--ok)" : "var(--line)";
  return (
    <div className="card eb-row" style={{ borderLeftColor: edge, background: ticked ? "var(--accent-soft)" : undefined }} role="button"
      tabIndex={0} onClick={onShow} onKeyDown={(e) => e.key === "Enter" && onShow()}>
      <div className="eb-row-top">
        {onTick && (
          <input type="checkbox" title="Select" aria-label={`Select ${row.displayName}`} checked={ticked === true} readOnly
            onClick={(e) => { e.stopPropagation(); onTick(e.shiftKey); }} />
        )}
        {row.userConfirmed ? <span title="You confirmed this">✓</span>
          : row.autoResolved ? <span className="muted" title={AUTO_ROW_TITLE}>✓</span> : null}
        <span className="eb-row-name">{row.displayName}</span>
        {shared && <span className="chip" title={SHARED_TITLE}>shared</span>}
        <span className="chip" style={row.inferred ? { color: "var(--warn-ink)" } : undefined}>{row.type}</span>
      </div>
      <div className="small muted">
        {counted(row.memoryCount, "memory", "memories")}{row.noteCount ? ` · ${counted(row.noteCount, "note", "notes")}` : ""}
      </div>
    </div>
  );
}

export function EntityBrowser({ onOpenSrc }: { onOpenSrc: (path: string) => void }) {
  const s = useEntityBrowser();
  const r = useEntityReview(s);
  const [menu, setMenu] = useState(false);
  const [dialog, setDialog] = useState(false);
  const [adding, setAdding] = useState(false);
  const [addName, setAddName] = useState("");
  const [addType, setAddType] = useState("other");
  const [keepName, setKeepName] = useState(true);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!menu) return;
    const close = (e: MouseEvent) => !menuRef.current?.contains(e.target as Node) && setMenu(false);
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [menu]);

  const answer = s.listAnswer;
  const ready = answer !== null && answer.ready !== false;
  const total = listTotal(answer);
  const rows = sortRows(list<Row>(answer?.entities));
  const types = offeredTypes(answer);
  const runGoing = s.running || s.extracting;
  const intro = answer !== null && !s.building && !runGoing && s.q === "" && s.type === null
    && (!ready || (!s.onlyLinked && total === 0 && rows.length === 0));

  const addEntity = async () => {
    const name = addName.trim();
    if (name === "") return s.setError("Give the new thing a name.");
    const added = await s.runEntityAction(api.manualAddEntity(name, addType, null), (a) => {
      const linked = typeof a.linked === "number" ? a.linked : 0;
      return `Added "${name}". Linked ${linked} ${linked === 1 ? "memory" : "memories"}.`;
    });
    if (!s.succeeded(added)) return;
    setAdding(false);
    setAddName("");
    void s.loadList();
    if (typeof added.canonicalKey === "string") s.show(added.canonicalKey, added.id ?? null);
  };

  const emptyText = s.q !== "" ? "Nothing matching that yet." : s.onlyLinked ? "Nothing in your notes yet." : "Nothing here yet.";
  return (
    <div className="eb">
      <div className="eb-head">
        <h1 className="page-heading">Entities</h1>
        {ready && <span className="muted">{counted(total, "entity", "entities")}</span>}
        <span className="eb-spacer" />
        {ready && !runGoing && <span className="small muted">Up to date · updates as you add notes</span>}
        {ready && (
          <div ref={menuRef}>
            <button type="button" className="btn" title="Maintenance" aria-label="Maintenance" onClick={() => setMenu(!menu)}>⋯</button>
            {menu && (
              <div className="card eb-menu">
                <button type="button" className="btn-link" disabled={runGoing} onClick={() => { setMenu(false); setDialog(true); }}>
                  Re-scan types &amp; links <span className="small muted">Uses your AI model · paid if cloud</span>
                </button>
                <button type="button" className="btn-link" disabled={runGoing} onClick={() => { setMenu(false); void s.runBuild(true); }}>
                  Rebuild from scratch <span className="small muted">Free · rarely needed</span>
                </button>
                {s.brainDir && (
                  <button type="button" className="btn-link" onClick={() => { setMenu(false); void api.revealPath(s.brainDir); }}>Open brain folder</button>
                )}
              </div>
            )}
          </div>
        )}
      </div>
      {s.error && <div className="banner banner-error" role="alert">{s.error}</div>}
      {s.running && s.progress && <ProgressPanel progress={s.progress} />}
      {!runGoing && s.progress?.phase === "error" && (
        <div className="banner banner-error" role="alert">That run didn't finish: {s.progress.error || "unknown error"}.</div>
      )}
      {!s.error && !runGoing && s.notice && <div className="banner">{s.notice}</div>}
      {dialog && <ExtractDialog sourceNoteCount={answer?.sourceNoteCount} onClose={() => setDialog(false)}
        onRun={() => { setDialog(false); void s.runExtract(); }} />}
      {intro ? (
        <div className="eb-intro">
          <p>Tavro can turn the names in your notes (people, companies, products, projects, topics) into real things you can browse, confirm, connect, and search by. Build the basics first, then "Find types &amp; links" reads your notes to add what kind of thing each is and how they connect.</p>
          <button type="button" className="btn btn-primary" disabled={s.building || runGoing} onClick={() => void s.runBuild(false)}>
            {s.building || runGoing ? "Building…" : "Build entities"}
          </button>
          <p className="small muted">Reads your existing memories. Nothing leaves your {platformWords().machine}.</p>
        </div>
      ) : (
        <div className="eb-cols">
          <nav className="eb-rail" aria-label="Types">
            <button type="button" className={`btn-link${s.type === null && !r.reviewFilter ? " nav-current" : ""}`}
              onClick={() => { r.setReviewFilter(false); s.setType(null); }}>All</button>
            {types.map((t) => (
              <button key={t.type} type="button" className={`btn-link${s.type === t.type && !r.reviewFilter ? " nav-current" : ""}`}
                onClick={() => { r.setReviewFilter(false); s.setType(t.type); }}>
                {typeLabel(t.type, t)}
              </button>
            ))}
            {r.visibleSuggestions.length > 0 && (
              <>
                <hr />
                <span className="small muted">Review</span>
                <button type="button" className={`btn-link${r.reviewFilter ? " nav-current" : ""}`} onClick={() => r.setReviewFilter(true)}>
                  Possible duplicates <span className="pill-badge">{r.visibleSuggestions.length}</span>
                </button>
              </>
            )}
          </nav>
          {r.reviewFilter ? (
            <div className="eb-list">
              <div className="eb-actions">
                <strong>Possible duplicates ({r.visibleSuggestions.length})</strong>
                <button type="button" className="btn btn-small" onClick={() => r.setReviewFilter(false)}>← All</button>
              </div>
              <PossibleDuplicates s={s} r={r} />
              <p className="small muted">Merge a thing written two ways, or keep them separate.</p>
            </div>
          ) : (
          <div className="eb-list">
            <div className="eb-actions">
              <input type="search" value={s.q} placeholder="Find a person, company, product…" aria-label="Find a person, company, product…"
                onChange={(e) => s.setQ(e.target.value)} />
              <button type="button" className="btn" onClick={() => setAdding(!adding)}>{adding ? "Close" : "+ Add"}</button>
            </div>
            {adding && (
              <div className="card">
                <input value={addName} placeholder="Name of the new thing" aria-label="Name of the new thing" onChange={(e) => setAddName(e.target.value)} />
                <select aria-label="Type of the new thing" value={addType} onChange={(e) => setAddType(e.target.value)}>
                  {types.map((t) => <option key={t.type} value={t.type}>{typeLabel(t.type, t)}</option>)}
                </select>
                <button type="button" className="btn btn-primary" disabled={s.acting} onClick={() => void addEntity()}>{s.acting ? "Adding…" : "Add"}</button>
                <p className="small muted">Tavro looks through your notes and links the relevant memories.</p>
              </div>
            )}
            <BulkBar s={s} r={r} />
            <SharePanel r={r} />
            {s.loading && rows.length === 0 ? <SkeletonList count={4} lines={1} /> : rows.length === 0 ? (
              <div className="muted">
                {emptyText}
                {s.q === "" && s.onlyLinked && <button type="button" className="btn-link" onClick={() => s.setOnlyLinked(false)}> Show all</button>}
              </div>
            ) : rows.map((row) => (
              <EntityRow key={`${row.canonicalKey}:${row.id}`} row={row} onShow={() => s.show(row.canonicalKey ?? null, row.id ?? null)}
                ticked={r.ticked.includes(row.canonicalKey ?? String(row.id ?? ""))} onTick={r.canTick(row) ? (shift) => r.tick(row, shift) : undefined}
                shared={r.hasTeams && r.sharedWith(row).length > 0} />
            ))}
            {total > PAGE_SIZE && (
              <div className="eb-actions">
                <button type="button" className="btn btn-small" disabled={s.offset === 0} onClick={() => s.setOffset(Math.max(0, s.offset - PAGE_SIZE))}>Prev</button>
                <span className="small">{pageRange(s.offset, total, PAGE_SIZE)}</span>
                <button type="button" className="btn btn-small" disabled={s.offset + PAGE_SIZE >= total} onClick={() => s.setOffset(s.offset + PAGE_SIZE)}>Next</button>
              </div>
            )}
            <p className="small muted">Click a thing to confirm, rename, merge or connect it.</p>
          </div>
          )}
          <div className="eb-detail">
            <EntityDetail s={s} onOpenSrc={onOpenSrc} keepName={keepName} setKeepName={setKeepName} reviewing={r.bulk}
              teamRow={r.hasTeams && s.detail ? <TeamRow r={r} entity={s.detail as Row} /> : null} />
          </div>
        </div>
      )}
    </div>
  );
}
