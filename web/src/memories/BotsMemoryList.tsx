// The bots memory page's lists and rows: a page of memories from the server,
// each row with its edit, link and forget panels.
import { createContext, useContext, useEffect, useRef, useState } from "react";
import { api, callBotsRoute } from "../api";
import { SkeletonRows } from "../ui";
import {
  type Entity, dayLabel, editRows, entityForName, fileTitle, initials, memoryDate, rowKindLabel, sourceInfo, sourceKind,
  stripSourceTitle, typeFamily, typeLabel, wording,
} from "./botsMemoryModel";
import type { MemoryItem } from "./memoryModel";
import { relativeAge } from "./memoryModel";

export type PageContext = { entities: Entity[]; openNote: (path: string) => void; openSource: (kind: string) => void };
export const MemoryPageContext = createContext<PageContext>({ entities: [], openNote: () => {}, openSource: () => {} });

const PAGE = 60;

export function Avatar({ name, type, big = false }: { name: string; type?: string; big?: boolean }) {
  return <span className={`mp-avatar t-${typeFamily(type)}${big ? " big" : ""}`} aria-hidden="true">{initials(name)}</span>;
}

type Panel = "edit" | "link" | "forget" | null;

export function BotsMemoryRow({ memory, onGone }: { memory: MemoryItem; onGone?: (m: MemoryItem) => void }) {
  const page = useContext(MemoryPageContext);
  const [text, setText] = useState(wording(memory));
  const [panel, setPanel] = useState<Panel>(null);
  const [draft, setDraft] = useState(text);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [links, setLinks] = useState<Entity[] | null>(null);
  const [linkText, setLinkText] = useState("");
  const kind = sourceKind(memory.sourcePath);
  const info = sourceInfo(kind);
  const date = memoryDate(memory);

  const loadLinks = () => callBotsRoute("bots_memory_links", { memoryId: memory.id })
    .then((a: any) => setLinks(Array.isArray(a?.entities) ? a.entities : []), () => setLinks([]));

  const open = (p: Panel) => {
    setError(null);
    const next = panel === p && p !== "edit" ? null : p;
    setPanel(next);
    if (next === "edit") setDraft(text);
    if (next === "link") void loadLinks();
  };

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  };

  const save = () => run(async () => {
    const next = draft.trim();
    if (next === "" || next === text) { setPanel(null); return; }
    try {
      const answer = await api.forgetApply("edit", "update", [{ id: memory.id, action: "update", newFact: next }], []);
      if (!answer?.updated) throw new Error("not updated");
      setText(next);
      setPanel(null);
    } catch {
      setError("Could not save that. Try again.");
    }
  });

  const forget = () => run(async () => {
    try {
      const answer = await api.forgetApply("forget", "forget", [{ id: memory.id, action: "delete" }], []);
      if (!answer?.deleted) throw new Error("not deleted");
      onGone?.(memory);
    } catch {
      setError("Could not forget it. Try again.");
    }
  });

  const link = () => run(async () => {
    const entity = entityForName(linkText, page.entities);
    if (!entity) { setError("No one by that name yet. Pick a name from the list."); return; }
    try {
      const answer = await callBotsRoute("bots_memory_link", { memoryId: memory.id, key: entity.canonicalKey });
      if (!answer?.ok) throw new Error("not linked");
      setLinkText("");
      await loadLinks();
    } catch {
      setError("Could not link that. Try again.");
    }
  });

  const unlink = (e: Entity) => run(async () => {
    await api.detachMemory(e.canonicalKey, memory.id, e.id ?? null).catch(() => {});
    await loadLinks();
  });

  const source = kind === "files" ? (
    <button type="button" className="mp-src" title={memory.sourcePath} onClick={() => page.openNote(memory.sourcePath!)}>
      {memory.sourceTitle || fileTitle(memory.sourcePath!)}
    </button>
  ) : (
    <button type="button" className="mp-src" title={`More from ${info.title}`} onClick={() => page.openSource(kind)}>
      {info.title}{memory.sourceTitle ? ` · ${stripSourceTitle(memory.sourceTitle, info.title)}` : ""}
    </button>
  );

  return (
    <div className={`mp-row${panel ? " open" : ""}`} data-memory-id={String(memory.id ?? "")}>
      {panel === "edit" ? (
        <div className="mp-edit">
          <textarea autoFocus aria-label="Edit this memory" rows={editRows(draft)} value={draft} onChange={(e) => setDraft(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Escape") setPanel(null);
              if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) void save();
            }} />
          <div className="mp-acts show">
            <button type="button" className="btn btn-small btn-primary" disabled={busy} onClick={() => void save()}>{busy ? "Saving…" : "Save"}</button>
            <button type="button" className="btn btn-small" disabled={busy} onClick={() => setPanel(null)}>Cancel</button>
            <span className="muted small">Bots and AI apps see the new wording right away.</span>
          </div>
        </div>
      ) : (
        <>
          <div className="mp-text">{text}</div>
          <div className="mp-cap">
            <span className={`mp-kind k-${memory.kind || "fact"}`}>{rowKindLabel(memory.kind)}</span> {source}
            {date !== null && <> · <time dateTime={new Date(date).toISOString()}>{relativeAge(date, Date.now())}</time></>}
          </div>
          <div className={`mp-acts${panel ? " show" : ""}`}>
            <button type="button" className="btn btn-small" onClick={() => open("edit")}>Edit</button>
            <button type="button" className="btn btn-small" onClick={() => open("link")}>Link</button>
            <button type="button" className="btn btn-small" onClick={() => open("forget")}>Forget</button>
          </div>
        </>
      )}
      {panel === "forget" && (
        <div role="group" aria-label="Forget this memory" className="mp-panel">
          <span>Forget this memory? The note it came from stays.</span>
          <button type="button" className="btn btn-small mv-danger" disabled={busy} onClick={() => void forget()}>{busy ? "Forgetting…" : "Forget it"}</button>
          <button type="button" className="btn btn-small" disabled={busy} onClick={() => setPanel(null)}>Keep</button>
        </div>
      )}
      {panel === "link" && (
        <div className="mp-panel">
          <div className="section-label">About</div>
          {links === null ? <span className="muted">Loading…</span> : links.length === 0 ? <span className="muted">Not linked to anyone yet.</span>
            : links.map((e) => (
              <span key={e.canonicalKey} className="mp-link">
                <Avatar name={e.displayName} type={e.type} /> {e.displayName}
                <button type="button" className="btn-link" aria-label={`Unlink ${e.displayName}`} title="Unlink" disabled={busy}
                  onClick={() => void unlink(e)}>×</button>
              </span>
            ))}
          <form onSubmit={(e) => { e.preventDefault(); void link(); }}>
            <input autoFocus list={`mp-names-${memory.id}`} aria-label="Link to" placeholder="Link a person, company or topic"
              value={linkText} onChange={(e) => setLinkText(e.target.value)} />
            <datalist id={`mp-names-${memory.id}`}>
              {page.entities.slice(0, 400).map((e) => <option key={e.canonicalKey} value={e.displayName}>{typeLabel(e.type)}</option>)}
            </datalist>
            <button type="submit" className="btn btn-small" disabled={busy || linkText.trim() === ""}>Link</button>
          </form>
        </div>
      )}
      {error && <div role="alert" className="mp-err">{error}</div>}
    </div>
  );
}

export function BotsMemoryList({ sourceKind: source = null, kind = null, grouped = false, empty = "Nothing here yet.", reload = 0 }: {
  sourceKind?: string | null; kind?: string | null; grouped?: boolean; empty?: string; reload?: number;
}) {
  const [rows, setRows] = useState<MemoryItem[] | null>(null);
  const [more, setMore] = useState(false);
  const [loadingMore, setLoadingMore] = useState(false);
  const request = useRef(0);

  useEffect(() => {
    const mine = ++request.current;
    setRows(null);
    callBotsRoute("bots_memories_page", { sourceKind: source, kind, limit: PAGE, offset: 0 }).then(
      (a: any) => {
        if (mine !== request.current) return;
        setRows(Array.isArray(a?.memories) ? a.memories : []);
        setMore(a?.more === true);
      },
      () => {
        if (mine !== request.current) return;
        setRows([]);
        setMore(false);
      },
    );
  }, [source, kind, reload]);

  const showMore = async () => {
    setLoadingMore(true);
    try {
      const a: any = await callBotsRoute("bots_memories_page", { sourceKind: source, kind, limit: PAGE, offset: rows?.length ?? 0 });
      setRows((r) => [...(r ?? []), ...(Array.isArray(a?.memories) ? a.memories : [])]);
      setMore(a?.more === true);
    } catch {
      // The rows and the button stay.
    }
    setLoadingMore(false);
  };

  if (rows === null) return <SkeletonRows count={7} />;
  if (rows.length === 0) return <p className="mp-empty">{empty}</p>;
  const gone = (m: MemoryItem) => setRows((r) => (r ?? []).filter((x) => x !== m));
  const now = new Date();
  const body = grouped
    ? rows.reduce<{ label: string; rows: MemoryItem[] }[]>((groups, m) => {
      const label = dayLabel(memoryDate(m), now);
      if (groups.length > 0 && groups[groups.length - 1].label === label) groups[groups.length - 1].rows.push(m);
      else groups.push({ label, rows: [m] });
      return groups;
    }, []).map((g, i) => (
      <section key={`${g.label}-${i}`}>
        <h3 className="mp-day">{g.label}</h3>
        {g.rows.map((m, j) => <BotsMemoryRow key={String(m.id ?? j)} memory={m} onGone={gone} />)}
      </section>
    ))
    : rows.map((m, j) => <BotsMemoryRow key={String(m.id ?? j)} memory={m} onGone={gone} />);
  return (
    <div className="mp-list">
      {body}
      {more && <button type="button" className="btn" disabled={loadingMore} onClick={() => void showMore()}>{loadingMore ? "Loading…" : "Show more"}</button>}
    </div>
  );
}
