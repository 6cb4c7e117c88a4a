// The bots interface's Memory page: search, then the memories by day and kind,
// by person or company, on the map, and by source.
import { type KeyboardEvent, useEffect, useMemo, useRef, useState } from "react";
import { api, callBotsRoute } from "../api";
import { chooseFolder } from "../api/windowControls";
import { ErrorBoundary, SkeletonRows } from "../ui";
import { Avatar, BotsMemoryList, BotsMemoryRow, MemoryPageContext } from "./BotsMemoryList";
import {
  COMPOSER_KINDS, type Entity, KIND_CHIPS, ROW_KIND_LABELS, TYPE_CHIPS, byMemoryCount, sourceInfo, typeFamily, typeLabel,
} from "./botsMemoryModel";
import { savedNothing } from "./composerModel";
import { type Sources, SourceIcon, SourcesTab } from "./BotsMemorySources";
import { MemoryMap } from "./MemoryMap";
import type { MemoryItem } from "./memoryModel";
import "./memories.css";
import { useOtherScreens } from "../ui/otherScreens";

type Tab = "memories" | "people" | "map" | "sources";

const TABS: [Tab, string][] = [["memories", "Memories"], ["people", "People"], ["map", "Map"], ["sources", "Sources"]];
const SEARCH_WAIT_MS = 280;
const fmt = (n: number) => n.toLocaleString();

function sourcesOf(answer: any): Sources {
  return {
    kinds: Array.isArray(answer?.kinds) ? answer.kinds : [],
    folders: Array.isArray(answer?.folders) ? answer.folders : [],
  };
}

export function BotsMemoryPage() {
  const { EntityBrowser, NotesView } = useOtherScreens();
  const [search, setSearch] = useState("");
  const [results, setResults] = useState<MemoryItem[] | null>(null);
  const [tab, setTab] = useState<Tab>("memories");
  const [sub, setSub] = useState<"file" | "manage" | null>(null);
  const [stats, setStats] = useState<any>(null);
  const [entities, setEntities] = useState<Entity[] | null>(null);
  const [sources, setSources] = useState<Sources | null>(null);
  const [pickedEntity, setPickedEntity] = useState<string | null>(null);
  const [pickedSource, setPickedSource] = useState<string | null>(null);
  const [home, setHome] = useState<string | null>(null);
  const [openNote, setOpenNote] = useState<string | null>(null);
  const [tagFilter, setTagFilter] = useState<string | null>(null);
  const [folderRoot, setFolderRoot] = useState<string | null>(null);
  const seq = useRef(0);

  useEffect(() => {
    api.memoryStats().then((s: any) => setStats(s ?? {}), () => setStats({}));
    api.listEntities("", null, "active", 500, 0, true).then(
      (a: any) => setEntities(byMemoryCount(Array.isArray(a?.entities) ? a.entities : [])), () => setEntities([]));
    callBotsRoute("bots_memory_sources").then((a: any) => setSources(sourcesOf(a)), () => setSources(sourcesOf(null)));
    api.roots().then((r: any) => typeof r?.home === "string" && setHome(r.home), () => {});
  }, []);

  useEffect(() => {
    const q = search.trim();
    if (q === "") { setResults(null); return; }
    const mine = ++seq.current;
    setResults(null);
    const timer = setTimeout(() => {
      api.listMemories(q, "active", 40).then(
        (a: any) => mine === seq.current && setResults(Array.isArray(a?.memories) ? a.memories : []),
        () => mine === seq.current && setResults([]),
      );
    }, SEARCH_WAIT_MS);
    return () => clearTimeout(timer);
  }, [search]);

  const context = useMemo(() => ({
    entities: entities ?? [],
    openNote: (path: string) => { setOpenNote(path); setFolderRoot(null); setSearch(""); setSub("file"); },
    openSource: (kind: string) => { setPickedSource(kind); setSearch(""); setSub(null); setTab("sources"); },
  }), [entities]);

  const openFolder = (folder: string | null) => { setOpenNote(null); setFolderRoot(folder); setSearch(""); setSub("file"); };
  const choose = (t: Tab) => { setTab(t); setSearch(""); setSub(null); };
  const searchKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Escape" && search !== "") { e.preventDefault(); e.stopPropagation(); setSearch(""); }
  };
  const active = typeof stats?.active === "number" ? stats.active : null;
  const firstRun = active === 0 && sources !== null && sources.kinds.length === 0;
  const q = search.trim();
  const fill = q === "" && (sub !== null || tab !== "memories");
  const root = folderRoot ?? home ?? "";

  return (
    <MemoryPageContext.Provider value={context}>
      <div className={`mp-page${fill ? " fill" : ""}`}>
        <header className="mp-header">
          <div>
            <h1 className="mp-title">Memory</h1>
            <p className="muted">{active !== null ? `${fmt(active)} things Tavro remembers. Your bots and AI apps use them too.` : " "}</p>
          </div>
          <label className="r-search mp-search">
            <input value={search} placeholder="Search your memories" aria-label="Search your memories" onKeyDown={searchKey}
              onChange={(e) => setSearch(e.target.value)} />
            {search && <button type="button" className="btn-link" aria-label="Clear search" onClick={() => setSearch("")}>×</button>}
          </label>
        </header>
        {firstRun ? <FirstRun /> : (
          <>
            <div className="mp-tabs" role="tablist">
              {TABS.map(([t, label]) => (
                <button key={t} type="button" role="tab" aria-selected={q === "" && tab === t} onClick={() => choose(t)}>{label}</button>
              ))}
              {q !== "" && <span className="muted small">{results === null ? "Searching…"
                : `${results.length} ${results.length === 1 ? "match" : "matches"} for "${q}"`}</span>}
            </div>
            {q !== "" ? (
              results === null ? <SkeletonRows count={6} /> : results.length === 0 ? <p className="mp-empty">Nothing matches that yet.</p>
                : <div className="mp-list">{results.map((m, i) => <BotsMemoryRow key={String(m.id ?? i)} memory={m} />)}</div>
            ) : sub !== null ? (
              <div className="mp-sub">
                <button type="button" className="btn-link" onClick={() => setSub(null)}>← Back to {TABS.find(([t]) => t === tab)![1]}</button>
                {sub === "file" ? (
                  <ErrorBoundary label="Files">
                    <NotesView key={root} root={root} openNotePath={openNote} setOpenNotePath={setOpenNote} tagFilter={tagFilter}
                      setTagFilter={setTagFilter} openPalette={() => {}} />
                  </ErrorBoundary>
                ) : (
                  <ErrorBoundary label="People and companies"><EntityBrowser onOpenSrc={context.openNote} /></ErrorBoundary>
                )}
              </div>
            ) : tab === "memories" ? (
              <MemoriesTab entities={entities} sources={sources}
                pickEntity={(key) => { setPickedEntity(key); setTab("people"); }} openSource={context.openSource} />
            ) : tab === "people" ? (
              <PeopleTab entities={entities} picked={pickedEntity} pick={setPickedEntity} manage={() => setSub("manage")} />
            ) : tab === "map" ? (
              <div className="mp-map"><ErrorBoundary label="Map"><MemoryMap inline onOpenSrc={context.openNote} /></ErrorBoundary></div>
            ) : (
              <SourcesTab sources={sources} picked={pickedSource} pick={setPickedSource} openFolder={openFolder} />
            )}
          </>
        )}
      </div>
    </MemoryPageContext.Provider>
  );
}

function MemoriesTab({ entities, sources, pickEntity, openSource }: {
  entities: Entity[] | null; sources: Sources | null; pickEntity: (key: string) => void; openSource: (kind: string) => void;
}) {
  const [kind, setKind] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [reload, setReload] = useState(0);
  return (
    <div className="mp-columns">
      <div>
        {!adding && (
          <div className="mp-toolbar">
            <div role="radiogroup" aria-label="Kind" className="mp-chips">
              {KIND_CHIPS.map(([k, label]) => (
                <button key={label} type="button" role="radio" aria-checked={kind === k} className={`chip${kind === k ? " chip-on" : ""}`}
                  onClick={() => setKind(k)}>{label}</button>
              ))}
            </div>
            <button type="button" className="btn" onClick={() => setAdding(true)}>Add memory</button>
          </div>
        )}
        {adding && <AddMemory onDone={() => { setAdding(false); setReload((n) => n + 1); }} onCancel={() => setAdding(false)} />}
        <BotsMemoryList kind={kind} grouped empty="No memories of this kind yet." reload={reload} />
      </div>
      <aside className="mp-rail" aria-label="At a glance">
        <div className="section-label">Comes up most</div>
        {entities === null ? <SkeletonRows count={6} /> : entities.slice(0, 8).map((e) => (
          <button key={e.canonicalKey} type="button" className="mp-rail-row" title={`What Tavro knows about ${e.displayName}`}
            onClick={() => pickEntity(e.canonicalKey)}>
            <Avatar name={e.displayName} type={e.type} /> <span>{e.displayName}</span> <span className="muted">{fmt(Number(e.memoryCount) || 0)}</span>
          </button>
        ))}
        <div className="section-label">Comes from</div>
        {sources === null ? <SkeletonRows count={4} /> : sources.kinds.slice(0, 6).map((s) => (
          <button key={s.kind} type="button" className="mp-rail-row" title={`Memories from ${sourceInfo(s.kind).title}`} onClick={() => openSource(s.kind)}>
            <SourceIcon kind={s.kind} /> <span>{sourceInfo(s.kind).title}</span> <span className="muted">{fmt(Number(s.count) || 0)}</span>
          </button>
        ))}
      </aside>
    </div>
  );
}

// Adding one memory by hand; an answer that kept nothing is said as such.
export function AddMemory({ onDone, onCancel }: { onDone: () => void; onCancel: () => void }) {
  const [text, setText] = useState("");
  const [kind, setKind] = useState("fact");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const save = async () => {
    setBusy(true);
    setError(null);
    try {
      const answer = await api.remember([{ kind, text: text.trim(), entities: [], confidence: 0.95, sourceTitle: "You told Tavro" }]);
      if (savedNothing(answer)) setError("Nothing was saved. Try again.");
      else { setText(""); onDone(); }
    } catch {
      setError("Could not save that. Try again.");
    }
    setBusy(false);
  };
  return (
    <div className="mp-composer">
      <textarea autoFocus rows={2} aria-label="New memory" value={text}
        placeholder="Something Tavro should remember, like: I price annual plans at two months free."
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Escape") onCancel();
          if (e.key === "Enter" && (e.ctrlKey || e.metaKey) && text.trim()) void save();
        }} />
      <div className="mp-acts show">
        <select aria-label="Kind" value={kind} onChange={(e) => setKind(e.target.value)}>
          {COMPOSER_KINDS.map((k) => <option key={k} value={k}>{ROW_KIND_LABELS[k]}</option>)}
        </select>
        <button type="button" className="btn btn-primary btn-small" disabled={busy || text.trim() === ""} onClick={() => void save()}>
          {busy ? "Saving…" : "Remember"}</button>
        <button type="button" className="btn btn-small" onClick={onCancel}>Cancel</button>
        {error && <span role="alert" className="mp-err">{error}</span>}
      </div>
    </div>
  );
}

function PeopleTab({ entities, picked, pick, manage }: {
  entities: Entity[] | null; picked: string | null; pick: (key: string) => void; manage: () => void;
}) {
  const [filter, setFilter] = useState("");
  const [type, setType] = useState("all");
  const [detail, setDetail] = useState<any>(undefined);
  const list = (entities ?? []).filter((e) => (type === "all" || typeFamily(e.type) === type)
    && e.displayName.toLowerCase().includes(filter.toLowerCase()));
  const shown = picked ?? list[0]?.canonicalKey ?? null;
  useEffect(() => {
    if (!shown) return;
    let alive = true;
    setDetail(undefined);
    api.entityDetail(shown, null).then((a: any) => alive && setDetail(a?.entity ?? null), () => alive && setDetail(null));
    return () => { alive = false; };
  }, [shown]);
  return (
    <div className="mp-master">
      <div className="mp-master-list">
        <input placeholder="Filter by name" aria-label="Filter people and companies" value={filter} onChange={(e) => setFilter(e.target.value)} />
        <div role="radiogroup" aria-label="Type" className="mp-chips">
          {TYPE_CHIPS.map(([t, label]) => (
            <button key={t} type="button" role="radio" aria-checked={type === t} className={`chip${type === t ? " chip-on" : ""}`} onClick={() => setType(t)}>{label}</button>
          ))}
        </div>
        <div aria-label="People and companies">
          {entities === null ? <SkeletonRows count={10} /> : list.length === 0 ? <p className="muted">No matches.</p> : list.map((e) => (
            <button key={e.canonicalKey} type="button" className={`mp-rail-row${e.canonicalKey === shown ? " on" : ""}`} onClick={() => pick(e.canonicalKey)}>
              <Avatar name={e.displayName} type={e.type} /> <span>{e.displayName}</span>
              <span className="muted small">{typeLabel(e.type)} {fmt(Number(e.memoryCount) || 0)}</span>
            </button>
          ))}
        </div>
        <button type="button" className="btn-link" onClick={manage}>Rename, merge and relations</button>
      </div>
      <div className="mp-detail">
        {shown === null ? null : detail === undefined ? <SkeletonRows count={4} /> : detail === null ? <p>Could not load this one.</p> : (
          <>
            <div className="mp-detail-head"><Avatar name={detail.displayName ?? ""} type={detail.type} big /><h2>{detail.displayName}</h2></div>
            <p className="muted">{typeLabel(detail.type)} · {fmt(Number(detail.memoryTotal ?? detail.memoryCount ?? 0))} memories
              {detail.noteCount != null && ` · in ${fmt(Number(detail.noteCount))} notes`}</p>
            {Array.isArray(detail.aliases) && detail.aliases.length > 0 && (
              <p className="muted small">Also called {detail.aliases.slice(0, 6).map((a: any) => a.alias).join(", ")}</p>
            )}
            {Array.isArray(detail.neighbors) && detail.neighbors.length > 0 && (
              <div className="mp-chips"><span className="section-label">Often with</span>
                {detail.neighbors.slice(0, 12).map((n: any) => (
                  <button key={n.canonicalKey} type="button" className="chip" onClick={() => pick(n.canonicalKey)}>{n.displayName}</button>
                ))}
              </div>
            )}
            <h3>What Tavro knows</h3>
            {Array.isArray(detail.memories) && detail.memories.length > 0
              ? [...detail.memories].sort((a: any, b: any) => (Number(b.importance) || 0) - (Number(a.importance) || 0))
                .map((m: MemoryItem, i: number) => <BotsMemoryRow key={String(m.id ?? i)} memory={m} />)
              : <p className="muted">No memories about this one yet.</p>}
          </>
        )}
      </div>
    </div>
  );
}

function FirstRun() {
  const [busy, setBusy] = useState(false);
  const [line, setLine] = useState<string | null>(null);
  const add = async () => {
    setBusy(true);
    try {
      const folder = await chooseFolder("Add a notes folder for Tavro to read");
      if (folder !== null) {
        const answer = await api.memoryScope("add", [folder]);
        setLine(answer?.ok === false ? answer.error || "That did not work."
          : answer?.building === true ? "Added. Tavro is reading it now, and memories show up here as they land." : "Added.");
      }
    } catch (e) {
      setLine(e instanceof Error ? e.message : String(e));
    }
    setBusy(false);
  };
  return (
    <div className="mp-first">
      <p>Tavro learns from your notes and chats, then every bot and AI app you use can remember it.</p>
      <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void add()}>{busy ? "Adding…" : "Add a notes folder"}</button>
      {line && <p className="mp-warn">{line}</p>}
    </div>
  );
}
