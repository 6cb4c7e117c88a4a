// The "Connect AI apps" block: the apps found on this computer, one click to
// connect or disconnect each, the MCP probe, the manual setup and the
// instruction offer. As a card (full or compact) or as a sheet in a dialog.
import { type ReactNode, useEffect, useState } from "react";
import { SkeletonCard, Spinner } from "../ui";
import { type AiApp, appsStatus, compactOrder, connectedHeadline, isFound, listedApps, rowDisabled, rowLabel } from "./appsModel";
import { ConnectSheet } from "./ConnectSheet";
import {
  AppsFoot, type AppsScreen, clickApp, pendingFor, ProbeLine, RecheckButton, type SetupTexts, ShowAllLink, SignInBlock,
} from "./ConnectParts";
import { ClaudeInstructionCard } from "./InstructionCards";
import { useAiApps } from "./useAiApps";
import "./aiapps.css";

export type AppsStatus = ReturnType<typeof appsStatus>;
type Props = SetupTexts & {
  includeOpenClaw?: boolean; compact?: boolean; onStatus?: (status: AppsStatus) => void;
  /** "sheet" draws the block flat, as tiles, inside a dialog. */
  variant?: string;
};

export function ConnectAiApps({ config, configText, instructions, includeOpenClaw = true, compact = false, onStatus, variant }: Props) {
  const s = useAiApps();
  const [showAll, setShowAll] = useState(false);
  const sheet = variant === "sheet";
  const short = compact || sheet;
  const listed = listedApps(s.state, includeOpenClaw);
  const found = listed.filter(isFound);
  const ordered = short ? compactOrder(listed) : listed;
  const rows = short && !showAll && found.length > 0 ? ordered.filter(isFound) : ordered;

  useEffect(() => { onStatus?.(appsStatus(listed, s.state === null)); }, [s.state, onStatus, includeOpenClaw]);

  const setup = { config, configText, instructions };
  const showAllLink = <ShowAllLink s={s} listed={listed} found={found} showAll={showAll} setShowAll={setShowAll} sheet={sheet} />;
  if (sheet) return <ConnectSheet s={s} listed={listed} rows={rows} setup={setup} showAllLink={showAllLink} />;
  return (
    <AppsCard s={s} rows={rows} compact={compact} setup={setup} showAllLink={compact && showAllLink} />
  );
}

function AppsCard({ s, rows, compact, setup, showAllLink }: {
  s: AppsScreen; rows: AiApp[]; compact: boolean; setup: SetupTexts; showAllLink: ReactNode;
}) {
  const connectedCount = rows.filter((app) => app.connected).length;
  const button = (app: AiApp) => (
    <button type="button" className="btn" disabled={rowDisabled(app, s.busyApp !== null)} onClick={() => clickApp(s, app)}>
      {s.busyApp === app.id ? <><Spinner /> {app.connected ? "Disconnecting..." : "Connecting..."}</> : rowLabel(app)}
    </button>
  );
  const chip = (app: AiApp) => (app.status === "manual" ? "Manual" : app.installed ? "Detected" : "Not found");

  return (
    <div className={`ai-apps card${compact ? " compact" : ""}`}>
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
        <RecheckButton s={s} />
      </div>
      {!s.loaded ? Array.from({ length: compact ? 4 : 5 }, (_, i) => <SkeletonCard key={i} lines={1} />)
        : rows.length === 0 ? (
          <div className="muted">
            <p>We couldn't detect any AI apps on this device.</p>
            <p>You can connect one by hand with the Manual setup option below. If you do have one installed, use the Recheck button above to scan again.</p>
          </div>
        ) : rows.map((app) => {
          const pending = pendingFor(s, app);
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
      {showAllLink}
      <AppsFoot s={s} setup={setup} instruction={<ClaudeInstructionCard compact={compact} />} />
    </div>
  );
}
