// The bots memory page's Sources tab: the sources that have memories, the
// connectors still to set up, and the chosen source with its settings.
import { type CSSProperties, useEffect, useState } from "react";
import { timeSinceShort } from "../ui/formatting";
import { SourceCard } from "../connectors/SourceCard";
import { type SourceTileRecord, useSourcesOverview } from "../connectors/sourcesOverview";
import { MemoryLocationsBlock } from "../settings/PrivacyStorageBody";
import { ErrorBoundary, Icon, IconFolder, SkeletonLine } from "../ui";
import { BotsMemoryList } from "./BotsMemoryList";
import { sourceInfo, statusWithoutCount } from "./botsMemoryModel";

export type Sources = {
  kinds: { kind: string; count: number; lastAt?: number }[];
  folders: { path: string; name: string; obsidian?: boolean; count: number }[];
};

const fmt = (n: number) => n.toLocaleString();

export function SourceIcon({ kind, big = false, unset = false }: { kind: string; big?: boolean; unset?: boolean }) {
  const size = big ? 22 : 14;
  const mark = kind === "files" ? <IconFolder size={size} />
    : kind === "chats" ? <Icon size={size}><path d="M3 4.5h14v9h-8l-4 3v-3H3z" /></Icon>
    : sourceInfo(kind).title.charAt(0);
  return (
    <span className={`mp-src-icon${big ? " big" : ""}${unset ? " unset" : ""}`} aria-hidden="true"
      style={{ "--hue": sourceInfo(kind).hue } as CSSProperties}>{mark}</span>
  );
}

// The connectors offered for setting up: those with no memories yet, files aside.
export function sourcesToSetUp(tiles: SourceTileRecord[], sources: Sources): SourceTileRecord[] {
  const known = new Set(sources.kinds.map((s) => s.kind));
  return tiles.filter((t) => t.id !== "files" && !known.has(t.id));
}

export function SourcesTab({ sources, picked, pick, openFolder }: {
  sources: Sources | null; picked: string | null; pick: (kind: string) => void; openFolder: (folder: string | null) => void;
}) {
  const { tiles } = useSourcesOverview();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const kinds = (sources?.kinds ?? []).filter((s) => Number(s.count) > 0);
  const shown = picked ?? kinds[0]?.kind ?? null;
  const known = sources !== null && sources.kinds.some((s) => s.kind === shown);
  useEffect(() => { setSettingsOpen(shown !== null && !known); }, [shown, known]);

  if (sources === null) {
    return <div className="mp-master-list" aria-hidden="true">{Array.from({ length: 7 }, (_, i) => <SkeletonLine key={i} height={34} />)}</div>;
  }
  const toSetUp = sourcesToSetUp(tiles, sources);
  return (
    <div className="mp-master">
      <div className="mp-master-list" aria-label="Sources">
        {kinds.map((s) => (
          <button key={s.kind} type="button" className={`mp-rail-row mp-src-row${s.kind === shown ? " on" : ""}`} onClick={() => pick(s.kind)}>
            <SourceIcon kind={s.kind} />
            <span><span>{sourceInfo(s.kind).title}</span>
              <span className="muted small">{typeof s.lastAt === "number" && s.lastAt > 0 ? `Last added ${timeSinceShort(s.lastAt)}` : " "}</span></span>
            <span className="muted">{fmt(Number(s.count))}</span>
          </button>
        ))}
        {toSetUp.length > 0 && <div className="section-label">Add a source</div>}
        {toSetUp.map((t) => (
          <button key={t.id} type="button" className={`mp-rail-row mp-src-row dim${t.id === shown ? " on" : ""}`} onClick={() => pick(t.id)}>
            <SourceIcon kind={t.id} unset />
            <span><span>{sourceInfo(t.id).title}</span>
              <span className="muted small">{t.statusLoading ? "Not connected" : t.statusLine}</span></span>
            <span className="muted" aria-hidden="true">+</span>
          </button>
        ))}
      </div>
      <div className="mp-detail">
        {shown === null ? <p>Pick a source.</p> : (
          <SourceDetail kind={shown} sources={sources} status={tiles.find((t) => t.id === shown) ?? null}
            settingsOpen={settingsOpen} toggleSettings={() => setSettingsOpen((o) => !o)} openFolder={openFolder} />
        )}
      </div>
    </div>
  );
}

function SourceDetail({ kind, sources, status, settingsOpen, toggleSettings, openFolder }: {
  kind: string; sources: Sources; status: SourceTileRecord | null; settingsOpen: boolean; toggleSettings: () => void;
  openFolder: (folder: string | null) => void;
}) {
  const count = Number(sources.kinds.find((s) => s.kind === kind)?.count) || 0;
  const info = sourceInfo(kind);
  const statusShown = count > 0 && status !== null && !status.statusLoading && status.statusState !== "off";
  return (
    <>
      <div className="mp-detail-head"><SourceIcon kind={kind} big /><h2>{info.title}</h2></div>
      <p className="muted">{count > 0 ? `${fmt(count)} memories` : "No memories yet"}
        {statusShown && ` · ${statusWithoutCount(status.statusLine)}`}</p>
      <div className="mp-chips">
        {kind === "files" && <button type="button" className="btn" onClick={() => openFolder(null)}>Browse files</button>}
        {info.setup !== null && (
          <button type="button" className="btn" aria-expanded={settingsOpen} onClick={toggleSettings}>
            {count > 0 ? "Settings" : "Set up"}</button>
        )}
      </div>
      <p>{info.desc}</p>
      {kind === "files" && sources.folders.map((f) => (
        <button key={f.path} type="button" className="mp-rail-row" title={f.path} onClick={() => openFolder(f.path)}>
          <IconFolder size={14} /><span>{f.name}{f.obsidian && <span className="chip">Obsidian</span>}</span>
          <span className="muted">{fmt(Number(f.count) || 0)}</span>
        </button>
      ))}
      {settingsOpen && info.setup !== null && (
        <div className="mp-settings">
          <ErrorBoundary label="Source settings">
            {info.setup === "files" ? <MemoryLocationsBlock />
              : <SourceCard id={info.setup} go={(target) => { if (target === "library") openFolder(null); }} />}
          </ErrorBoundary>
        </div>
      )}
      {count > 0 && (
        <>
          <h3>Memories from {info.title}</h3>
          <BotsMemoryList key={kind} sourceKind={kind} />
        </>
      )}
    </>
  );
}
