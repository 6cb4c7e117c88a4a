// The classic shell's "Dashboard": the MCP server, the AI apps and the data
// sources at a glance, and whether this computer shares its memories.
import { useEffect, useState } from "react";
import { api } from "../api";
import type { ViewProps } from "../ui/classicViews";
import { type SourceEntry, type SourceState, mcpState, sourceEntries } from "./dashboardModel";
import type { McpState } from "./healthModel";
import { MultiDeviceCard } from "./MultiDeviceCard";
import "./memories.css";

export const MCP_POLL_MS = 30_000;

export async function probeMcp(): Promise<McpState> {
  const [probe, state] = await Promise.all([
    api.aiAppProbe().catch(() => ({ ok: false })),
    api.aiAppsState().catch(() => ({})),
  ]);
  return mcpState(probe, state);
}

export function useMcpProbe(): McpState {
  const [state, setState] = useState<McpState>(null);
  useEffect(() => {
    let alive = true;
    const poll = () => void probeMcp().then((s) => alive && setState(s));
    poll();
    const timer = setInterval(poll, MCP_POLL_MS);
    return () => { alive = false; clearInterval(timer); };
  }, []);
  return state;
}

const DOT: Record<SourceState, string> = { on: "var(--ok)", warn: "var(--warn)", missing: "var(--miss)", off: "var(--line-strong)" };

export function SourceChip({ label, state, onClick, title }: { label: string; state: string; onClick?: () => void; title?: string }) {
  const s = (state in DOT ? state : "off") as SourceState;
  const style = {
    color: s === "on" ? "var(--ink)" : s === "missing" ? "var(--miss)" : "var(--ink-3)",
    background: s === "missing" ? "var(--miss-soft)" : undefined, fontWeight: s === "missing" ? 700 : undefined, fontSize: 11,
  };
  const inner = (
    <>
      <span className="mb-dot" style={{ width: 7, height: 7, background: DOT[s] }} /> {label}
      {s === "missing" && <span style={{ fontSize: 10.5 }}> · add</span>}
    </>
  );
  return onClick ? <button type="button" className="chip" style={{ ...style, cursor: "pointer" }} title={title} onClick={onClick}>{inner}</button>
    : <span className="chip" style={style} title={title}>{inner}</span>;
}

type App = { id?: string; name?: string; connected?: boolean; installed?: boolean };

function AiAppsCard({ apps, loading, go }: { apps: any; loading: boolean; go: ViewProps["go"] }) {
  const list: App[] = Array.isArray(apps?.apps) ? apps.apps : [];
  const connected = typeof apps?.totals?.connected === "number" ? apps.totals.connected : list.filter((a) => a.connected).length;
  const installed = typeof apps?.totals?.installed === "number" ? apps.totals.installed : list.filter((a) => a.installed).length;
  const title = loading ? "AI apps" : connected > 0 ? `${connected} ${connected === 1 ? "AI app" : "AI apps"} connected`
    : installed > 0 ? `${installed} detected, none connected` : "No AI apps connected yet";
  const names = list.filter((a) => a.connected).map((a) => a.name || a.id || "").filter(Boolean);
  const waiting = list.filter((a) => a.installed && !a.connected);
  return (
    <div className="card db-card">
      <div className="db-card-head"><strong className="db-ellipsis">{title}</strong>
        <button type="button" className="btn btn-small" onClick={() => go("integrations")}>Manage</button></div>
      {loading ? <p className="muted">Checking AI apps...</p> : names.length > 0 ? (
        <div className="mm-chips">
          {names.slice(0, 6).map((n) => <SourceChip key={n} label={n} state="on" />)}
          {connected > 6 && <span className="chip muted">+{connected - 6} more</span>}
        </div>
      ) : waiting.length > 0 ? (
        <div className="mm-chips">{waiting.slice(0, 6).map((a, i) => <SourceChip key={i} label={a.name || a.id || "AI app"} state="warn" />)}</div>
      ) : null}
      {!loading && (
        <p className="muted small">{connected > 0 ? "Reaching Tavro through MCP." : installed > 0 ? "Connect one so it can use your memory."
          : "Connect Claude, ChatGPT, Cursor or another MCP app."}</p>
      )}
    </div>
  );
}

export function ConnectionsPanel({ mcp, apps, loading, sources, go }: {
  mcp: McpState; apps: any; loading: boolean; sources: SourceEntry[] | null; go: ViewProps["go"];
}) {
  const chips = (sources ?? []).filter((e) => e.state === "on" || e.state === "warn" || e.id === "website");
  return (
    <section className="db-connections">
      <button type="button" className="db-mcp" onClick={() => go("integrations")}
        title={mcp?.ok ? "Tavro's local MCP server answered." : "Open Connections to recheck or fix the MCP server."}>
        <span className="mb-dot" style={{ background: mcp === null ? "var(--ink-3)" : mcp.ok ? "var(--ok)" : "var(--warn)" }} />
        <strong>{mcp === null ? "Checking memory server" : mcp.ok ? "MCP server is live" : "MCP server is down"}</strong>
        <span className="muted"> · {mcp === null ? "one moment" : mcp.ok ? "your AI apps can reach it" : "click to fix"}</span>
      </button>
      <div className="db-cards">
        <AiAppsCard apps={apps} loading={loading} go={go} />
        <div className="card db-card">
          <div className="db-card-head"><strong>Data sources</strong>
            <button type="button" className="btn btn-small" onClick={() => go("integrations")}>Connect</button></div>
          {sources === null ? <p className="muted">Checking sources...</p> : chips.length === 0
            ? <p className="muted small">Connect your website, dictation, Murmio, LinkedIn or Notion to feed memories.</p> : (
              <div className="mm-chips">
                {chips.map((e) => e.state === "missing"
                  ? <SourceChip key={e.id} label={e.label} state="missing" onClick={() => go("integrations")}
                    title={`${e.label} is not connected. Open Connections to add it.`} />
                  : <SourceChip key={e.id} label={e.label} state={e.state} />)}
              </div>
            )}
        </div>
      </div>
    </section>
  );
}

const empty = () => ({});

export function DashboardView({ go }: ViewProps) {
  const mcp = useMcpProbe();
  const [apps, setApps] = useState<any>(null);
  const [loading, setLoading] = useState(true);
  const [sources, setSources] = useState<SourceEntry[] | null>(null);

  useEffect(() => {
    let alive = true;
    api.aiAppsState().then((a: any) => alive && setApps(a?.unavailable === true ? null : a), () => {})
      .finally(() => alive && setLoading(false));
    void Promise.all([
      api.murmioStatus().catch(empty), api.notionStatus().catch(empty), api.dictationStatus().catch(empty),
      api.linkedinStatus().catch(empty), api.websiteStatus().catch(empty), api.gmailStatus({ remote: false }).catch(empty),
      api.gdriveStatus({ fresh: false }).catch(empty), api.gmailImapStatus().catch(empty),
    ]).then(([murmio, notion, dictation, linkedin, website, gmail, gdrive, gmailImap]) => {
      if (alive) setSources(sourceEntries({ murmio, notion, dictation, linkedin, website, gmail, gdrive, gmailImap }));
    });
    return () => { alive = false; };
  }, []);

  return (
    <div className="db-page">
      <header className="db-header">
        <div>
          <h1 className="t-display db-title">Dashboard</h1>
          <p className="muted">The next useful things Tavro can do with your files and AI apps.</p>
        </div>
        <span className="s-acts">
          <button type="button" className="btn" onClick={() => go("memories")}>Memories</button>
          <button type="button" className="btn" onClick={() => go("notes")}>Notes</button>
          <button type="button" className="btn" onClick={() => go("graph")}>Memory map</button>
        </span>
      </header>
      <ConnectionsPanel mcp={mcp} apps={apps} loading={loading} sources={sources} go={go} />
      <MultiDeviceCard />
    </div>
  );
}
