// The "Connect AI apps" block: the apps found on this computer, one click to
// connect or disconnect each, the MCP probe, the manual setup and the
// instruction offer.
import { useEffect, useState } from "react";
import { api } from "../api";
import { SkeletonCard, Spinner } from "../ui";
import {
  type AiApp, appsStatus, compactOrder, connectedHeadline, isFound, listedApps, type McpProbe, rowAction, rowDisabled, rowLabel,
} from "./appsModel";
import { ClaudeInstructionCard, InstructionOffer } from "./InstructionCards";
import { ManualSetup } from "./ManualSetup";
import type { PendingSignIn } from "./openclawSignIn";
import { useAiApps } from "./useAiApps";
import "./aiapps.css";

export type AppsStatus = ReturnType<typeof appsStatus>;
type Props = {
  config: unknown; configText: string; instructions: string;
  includeOpenClaw?: boolean; compact?: boolean; onStatus?: (status: AppsStatus) => void;
  /** Drawn flat, without its own card, inside a dialog. */
  sheet?: boolean;
};

function ProbeLine({ probe }: { probe: McpProbe | null }) {
  if (!probe) return <span className="probe">Checking the connection...</span>;
  if (probe.ok === true) return <span className="probe ok" title="Tavro's local MCP server answered."><span className="dot good" /> Tavro is ready</span>;
  return (
    <span className="probe warn" title={probe.error || "No response from the local MCP server."}>
      <span className="dot warn" /> Tavro is not answering yet
    </span>
  );
}

function SignInBlock({ pending, onChange }: { pending: PendingSignIn; onChange: (next: PendingSignIn | null) => void }) {
  return (
    <div className="sign-in">
      {pending.busy ? <span><Spinner /> Finishing up...</span>
        : <span>Waiting for you to approve OpenClaw in your browser. Tavro will connect automatically once you do.</span>}
      <button type="button" className="btn btn-link" onClick={() => void Promise.resolve(api.openExternal(pending.authUrl)).catch(() => {})}>Open link again</button>
      <button type="button" className="btn btn-link" onClick={() => onChange(null)}>Cancel</button>
      {pending.error && <div className="error small">{pending.error}</div>}
    </div>
  );
}

export function ConnectAiApps({ config, configText, instructions, includeOpenClaw = true, compact = false, onStatus, sheet = false }: Props) {
  const s = useAiApps();
  const [showAll, setShowAll] = useState(false);
  const listed = listedApps(s.state, includeOpenClaw);
  const found = listed.filter(isFound);
  const ordered = compact ? compactOrder(listed) : listed;
  const rows = compact && !showAll && found.length > 0 ? ordered.filter(isFound) : ordered;
  const connectedCount = rows.filter((app) => app.connected).length;

  useEffect(() => { onStatus?.(appsStatus(listed, s.state === null)); }, [s.state, onStatus, includeOpenClaw]);

  const click = (app: AiApp) => {
    const action = rowAction(app);
    if (action === "manual") s.setManualOpen(true);
    if (action === "install" && app.installUrl) void Promise.resolve(api.openExternal(app.installUrl)).catch(() => {});
    if (action === "signIn") void s.startSignIn(app);
    if (action === "connect" || action === "disconnect") void s.setConnected(app, action === "connect");
  };

  const button = (app: AiApp) => (
    <button type="button" className="btn" disabled={rowDisabled(app, s.busyApp !== null)} onClick={() => click(app)}>
      {s.busyApp === app.id ? <><Spinner /> {app.connected ? "Disconnecting..." : "Connecting..."}</> : rowLabel(app)}
    </button>
  );
  const chip = (app: AiApp) => (app.status === "manual" ? "Manual" : app.installed ? "Detected" : "Not found");
  const pendingHere = (app: AiApp) => (s.pending && s.pending.appId === app.id ? s.pending : null);

  return (
    <div className={`ai-apps${sheet ? " sheet" : " card"}${compact ? " compact" : ""}`}>
      <div className="ai-apps-head">
        <div>
          <strong className="ai-apps-headline">{connectedHeadline(rows)}</strong>
          <p className="muted small">
            {compact
              ? connectedCount > 0 ? "Nicely done. One local MCP server, and your rules decide what each app sees."
                : "Connect just one to start. You are not limited to one, you can connect the others later."
              : <>Tavro adds one local MCP server named <code>tavro</code>. Your access rules still decide what each app can see.</>}
          </p>
        </div>
        <ProbeLine probe={s.probe} />
        <button type="button" className="btn" disabled={s.rechecking || s.busyApp !== null} onClick={() => void s.recheck()}>
          {s.rechecking ? <><Spinner /> Rechecking...</> : "Recheck"}
        </button>
      </div>
      {!s.loaded ? Array.from({ length: compact ? 4 : 5 }, (_, i) => <SkeletonCard key={i} lines={1} />)
        : rows.length === 0 ? (
          <div className="muted">
            <p>We couldn't detect any AI apps on this device.</p>
            <p>You can connect one by hand with the Manual setup option below. If you do have one installed, use the Recheck button above to scan again.</p>
          </div>
        ) : rows.map((app) => {
          const pending = pendingHere(app);
          return (
            <div key={app.id} className={`ai-app-row${app.connected ? " connected" : ""}${s.pulsed === app.id ? " pulse" : ""}`} data-app={app.id}>
              <span className={`status-dot${app.connected ? " connected" : app.installed ? " installed" : ""}`}>{app.connected ? "✓" : ""}</span>
              <div className="ai-app-main">
                <div>
                  <strong>{app.name}</strong>{" "}
                  {compact ? !app.connected && <span className="chip">{chip(app)}</span>
                    : <span className={`chip${app.connected ? " good" : ""}`}>{app.connected ? "Connected" : chip(app)}</span>}
                  {compact && app.connected && app.needsRestart && <span className="muted small"> restart to apply</span>}
                </div>
                {!compact && app.detail && <div className="muted small">{app.detail}</div>}
                {compact && !app.connected && app.configParseError && app.detail && <div className="muted small">{app.detail}</div>}
                {!compact && (
                  <div className="muted small findings">
                    {[...(app.diagnostics ?? []).slice(0, 3).map(String), app.legacyQuillet ? "legacy quillet found" : "",
                      app.connected && app.needsRestart ? "restart app" : ""].filter(Boolean).join(" · ")}
                  </div>
                )}
                {pending && <SignInBlock pending={pending} onChange={s.setPending} />}
              </div>
              {compact ? (app.connected ? <span className="good">Connected</span> : !pending && button(app))
                : !pending && <div className="ai-app-foot"><span className="mono small">{app.scope || app.kind}</span>{button(app)}</div>}
            </div>
          );
        })}
      {compact && s.loaded && found.length > 0 && found.length < listed.length && (
        <button type="button" className="btn btn-link" onClick={() => setShowAll(!showAll)}>
          {showAll ? "Show only apps found on this device" : `Show all ${listed.length} apps`}
        </button>
      )}
      {s.message && <p className="status-message" role="status">{s.message}</p>}
      <ClaudeInstructionCard compact={compact} />
      <button type="button" className="btn btn-link" onClick={() => s.setManualOpen(!s.manualOpen)}>{s.manualOpen ? "Hide manual setup" : "Manual setup"}</button>
      {s.manualOpen && <ManualSetup config={config} configText={configText} instructions={instructions} />}
      {s.offer && <InstructionOffer file={s.offer.file} connectedName={s.offer.connectedName} busy={s.offerBusy}
        onAdd={() => void s.addInstructions()} onClose={s.closeOffer} />}
    </div>
  );
}
