// The memories screen in its two layouts: embedded in the bots settings, or
// the classic shell's "memories" view. One logic, two ways of drawing it.
import { type ReactNode, useEffect, useMemo, useState } from "react";
import { api } from "../api";
import { HideConfirmDialog } from "../notes/hiding/HideConfirmDialog";
import type { HideTarget } from "../notes/text/notesTypes";
import { IconSearch, MenuSelect, SkeletonRows, Spinner } from "../ui";
import { DuplicatesDialog } from "./DuplicatesDialog";
import { ForYouSuggestions } from "./ForYouSuggestions";
import { MemoryBuildDialog } from "./MemoryBuildDialog";
import { MemoryComposer } from "./MemoryComposer";
import { MemoryCard, MemoryRow, type RowProps } from "./MemoryRows";
import {
  CONFIDENCE_OPTIONS, type MemoryFilters, type MemoryItem, NO_FILTERS, PAGE_SIZE, SORT_OPTIONS, WHEN_OPTIONS,
  filterAndSort, filtersActive, forgetTopic, kindCounts, tabKinds,
} from "./memoryModel";
import { type MemoryViewState, useMemoryView } from "./useMemoryView";
import "./memories.css";

type Props = { onOpenSrc?: (path: string) => void; openTool?: (name: string) => void; embedded?: boolean };
type Hide = { target: HideTarget; memories: number } | null;

const grouped = (n: number) => n.toLocaleString();
const capital = (k: string) => k.charAt(0).toUpperCase() + k.slice(1);

function emptyText(v: MemoryViewState, embedded: boolean): string {
  if (v.memories.length > 0) return "No memories match these filters.";
  if (v.query) return "Nothing remembered about that yet.";
  if (v.build || v.starting || v.indexRunning) {
    return embedded ? "Reading your notes. New memories appear here as they land."
      : "Reading your notes and building memories. New ones appear here as they land.";
  }
  if (embedded) {
    return v.connecting ? "Connecting to your memory..."
      : "No memories yet. Press Remember or edit to add one, or Build memories to read your notes.";
  }
  return v.up !== true ? "Connecting to your brain…"
    : "No memories yet. Add one with Remember, or open the ... menu and choose Build memories to read your notes.";
}

export function MemoryView({ onOpenSrc, openTool, embedded = false }: Props) {
  const v = useMemoryView();
  const [filters, setFilters] = useState<MemoryFilters>(NO_FILTERS);
  const [visible, setVisible] = useState(PAGE_SIZE);
  const [composer, setComposer] = useState(false);
  const [duplicates, setDuplicates] = useState(false);
  const [buildDialog, setBuildDialog] = useState(false);
  const [menu, setMenu] = useState(false);
  const [hide, setHide] = useState<Hide>(null);

  useEffect(() => setVisible(PAGE_SIZE), [v.query, filters, v.showReplaced]);

  const filtered = filterAndSort(v.memories, filters, Date.now());
  const shown = filtered.slice(0, visible);
  const counts = useMemo(() => kindCounts(v.memories), [v.memories]);
  const kinds = tabKinds(counts, v.stats?.byKind);
  const setFilter = (change: Partial<MemoryFilters>) => setFilters((f) => ({ ...f, ...change }));
  const active = typeof v.stats?.active === "number" ? v.stats.active : v.memories.length;

  const forget = async (m: MemoryItem) => {
    if (m.id === undefined || m.id === null) return;
    await v.forgetOne(forgetTopic(m), m.id);
  };
  const offerHide = async (m: MemoryItem) => {
    const path = m.sourcePath!;
    try {
      const answer = await api.ignoreMemoryCount(path, "file");
      setHide({ target: { path, kind: "file", name: m.sourceTitle || path.split("/").pop() }, memories: "memories" in answer ? answer.memories : 0 });
    } catch {
      setHide({ target: { path, kind: "file", name: m.sourceTitle || "this note" }, memories: 0 });
    }
  };
  const cascade = async (remove: boolean) => {
    if (!hide) return;
    try {
      await api.ignoreCascade(hide.target.path, hide.target.kind, remove);
      v.reload();
    } catch {
      // The list stays as it was.
    }
    setHide(null);
  };

  const Row = embedded ? MemoryRow : MemoryCard;
  const rowProps = (m: MemoryItem): RowProps => ({
    memory: m, onOpenSrc, onHide: (x) => void offerHide(x), onForget: forget, dim: !!m.status && m.status !== "active",
  });
  const rows: ReactNode[] = shown.flatMap((m, i) => {
    const row = <Row key={`${m.id ?? i}`} {...rowProps(m)} />;
    if (!v.showReplaced || !m.supersedes) return [row];
    const old = { ...m.supersedes, kind: "fact", id: `${m.id}-old` };
    return [row, <Row key={`${m.id}-old`} memory={old} onOpenSrc={onOpenSrc} dim />];
  });

  const heading = (
    <div className="mv-head">
      <span>{v.query ? `Matching "${v.query}"` : SORT_OPTIONS.find((o) => o.value === filters.sort)!.label}
        {v.memories.length > 0 && filtered.length !== v.memories.length && ` · ${grouped(filtered.length)} of ${grouped(v.memories.length)}`}</span>
      <button type="button" className="toggle-row mv-switch" aria-label="Show replaced memories" onClick={() => v.setShowReplaced(!v.showReplaced)}>
        <span className="switch" data-on={v.showReplaced ? "true" : "false"} aria-hidden="true" />
        <span>{embedded ? "Show replaced" : "show all"}</span>
      </button>
    </div>
  );
  const list = (
    <div className="mv-list">
      {heading}
      {v.loading && shown.length === 0 ? (
        embedded ? <div className="mv-empty"><span className="mv-spin" /> Loading your memories...</div> : <SkeletonRows count={4} />
      ) : rows}
      {filtered.length > visible && (
        <div className="mv-foot">
          <button type="button" className="btn" onClick={() => setVisible(visible + PAGE_SIZE)}>Show more ({grouped(filtered.length - visible)} left)</button>
        </div>
      )}
      {!v.loading && shown.length === 0 && <div className="mv-empty">{emptyText(v, embedded)}</div>}
    </div>
  );
  const clear = filtersActive(filters) && <button type="button" className="btn-link" onClick={() => setFilters(NO_FILTERS)}>Clear</button>;
  const selects = (
    <>
      {([["When", "when", WHEN_OPTIONS], ["Confidence", "confidence", CONFIDENCE_OPTIONS], ["Sort", "sort", SORT_OPTIONS]] as const).map(
        ([label, key, options]) => embedded ? (
          <span key={key} className="mv-sel">
            <MenuSelect label={label} value={filters[key]} options={[...options]} onChange={(value) => setFilter({ [key]: value })} />
          </span>
        ) : (
          <label key={key} className="mv-select">{label}
            <select value={filters[key]} onChange={(e) => setFilter({ [key]: e.target.value })}>
              {options.map((o) => <option key={o.value} value={o.value}>{o.label}</option>)}
            </select>
          </label>
        ))}
    </>
  );
  const dialogs = (
    <>
      {composer && (
        <div className={embedded ? "s-legacy" : undefined}>
          <MemoryComposer initialMode="remember" memories={v.memories} onClose={() => { setComposer(false); v.reload(); }} />
        </div>
      )}
      {duplicates && (
        <div className={embedded ? "s-legacy" : undefined}>
          <DuplicatesDialog onClose={() => { setDuplicates(false); v.reload(); }} />
        </div>
      )}
      {buildDialog && <MemoryBuildDialog onClose={() => { setBuildDialog(false); v.reload(); }} />}
      {hide && (
        <HideConfirmDialog target={hide.target} count={{ memories: hide.memories, files: 1 }} onRemove={() => cascade(true)}
          onKeep={() => cascade(false)} onClose={() => setHide(null)} />
      )}
    </>
  );

  if (embedded) {
    const b = v.build;
    return (
      <div className="mv-page">
        <div className="s-ph">
          <h1>Memory</h1>
          <span className="s-meta">{v.connecting ? "Connecting to your memory..."
            : `${grouped(active)} ${active === 1 ? "memory" : "memories"}, all on this device`}</span>
          <span className="s-acts">
            {!b && (
              <button type="button" className="btn" title="Read your notes again for new memories" disabled={v.starting}
                onClick={() => void v.startBuild()}>{v.starting ? "Starting..." : "Build memories"}</button>
            )}
            <button type="button" className="btn" onClick={() => setDuplicates(true)}>Find duplicates</button>
            <button type="button" className="btn btn-primary" onClick={() => setComposer(true)}>Remember or edit</button>
          </span>
        </div>
        {(b || v.starting) && (
          <div className="mv-build" role="status">
            <span className={`mv-spin${b?.phase === "paused" ? " still" : ""}`} />
            <span>{!b ? "Starting the memory build..." : b.phase === "paused"
              ? `Paused. ${grouped(b.done)} of ${grouped(b.total)} notes read`
              : `Reading your notes. ${grouped(b.done)} of ${grouped(b.total)}, ${grouped(b.added)} new memories`}</span>
            {b && b.total > 0 && <span className="bar"><span style={{ width: `${Math.min(100, Math.round(b.done / b.total * 100))}%` }} /></span>}
            {b && (
              <button type="button" className="btn btn-small" disabled={v.pending !== null} onClick={v.togglePause}>
                {v.pending === "pause" ? "Pausing..." : v.pending === "resume" ? "Resuming..." : b.phase === "paused" ? "Resume" : "Pause"}
              </button>
            )}
          </div>
        )}
        {v.error && <div className="b-hint s-err">{v.error}</div>}
        <div className="s-legacy"><ForYouSuggestions /></div>
        <div className="r-fbar">
          <div className="r-tabs" role="tablist" aria-label="Memory type">
            <button type="button" role="tab" aria-selected={filters.kind === "all"} onClick={() => setFilter({ kind: "all" })}>
              All{v.memories.length > 0 && ` ${grouped(v.memories.length)}`}
            </button>
            {kinds.map((k) => (
              <button key={k} type="button" role="tab" aria-selected={filters.kind === k} onClick={() => setFilter({ kind: k })}>
                {capital(k)}s{(counts[k] ?? 0) > 0 && ` ${grouped(counts[k])}`}
              </button>
            ))}
          </div>
          {selects}
          {clear}
          <label className="r-search">
            <IconSearch size={14} />
            <input value={v.query} placeholder="Search your memories" aria-label="Search your memories" onChange={(e) => v.setQuery(e.target.value)} />
          </label>
        </div>
        {list}
        {dialogs}
      </div>
    );
  }

  return (
    <div className="mv-classic">
      <div className="mv-bar">
        <h1 className="mv-title">Memories</h1>
        <button type="button" className="btn btn-primary" title="Remember something new, or update / forget existing memories"
          onClick={() => setComposer(true)}>+ Remember or edit…</button>
        <span className="mv-menu-anchor">
          <button type="button" className="btn" aria-label="More memory actions" title="More memory actions" onClick={() => setMenu(!menu)}>...</button>
          {menu && (
            <div className="mv-menu" role="menu">
              {!v.build && !v.starting && (
                <button type="button" role="menuitem" title="Re-scan your notes for new memories"
                  onClick={() => { setMenu(false); void v.startBuild(); }}>↻ Build memories</button>
              )}
              <button type="button" role="menuitem" title="See your memory status" onClick={() => { setMenu(false); setBuildDialog(true); }}>Build status</button>
              {openTool && (
                <button type="button" role="menuitem" title="Memory map" onClick={() => { setMenu(false); openTool("graph"); }}>◍ Memory map</button>
              )}
            </div>
          )}
        </span>
      </div>
      <div className="mv-status">
        {v.connecting ? <><Spinner /> Connecting to your memory.</>
          : `${typeof v.stats?.active === "number" ? grouped(v.stats.active) : "0"} memories · all on this device`}
      </div>
      <input className="mv-search" value={v.query} placeholder="Search your memories…" aria-label="Search your memories"
        onChange={(e) => v.setQuery(e.target.value)} />
      <ForYouSuggestions />
      <div className="mv-filters">
        <span className="section-label">Type</span>
        <button type="button" className={`chip${filters.kind === "all" ? " chip-on" : ""}`} onClick={() => setFilter({ kind: "all" })}>
          all {grouped(v.memories.length)}
        </button>
        {kinds.map((k) => (
          <button key={k} type="button" className={`chip${filters.kind === k ? " chip-on" : ""}`} onClick={() => setFilter({ kind: k })}>
            {k} {grouped(counts[k] ?? 0)}
          </button>
        ))}
        {selects}
        {clear}
        <button type="button" className="btn btn-small" onClick={() => setDuplicates(true)}>Find duplicates</button>
      </div>
      {list}
      {dialogs}
    </div>
  );
}
