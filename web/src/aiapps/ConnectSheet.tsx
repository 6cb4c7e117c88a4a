// "Connect AI apps" as a sheet inside a dialog: a title naming the apps that
// use the memory, one tile per app, and the Claude instruction as a row.
// Connected apps stay connected here; disconnecting is the card's job.
import { type ReactNode, useState } from "react";
import { api } from "../api";
import { Spinner } from "../ui";
import { type AiApp, rowLabel, sheetDisabled, sheetTileTip, sheetTitle } from "./appsModel";
import { AppsFoot, type AppsScreen, clickApp, pendingFor, ProbeLine, RecheckButton, type SetupTexts, SignInBlock } from "./ConnectParts";
import { CLAUDE_INSTRUCTION, CLAUDE_SETTINGS_URL } from "./instructionBlock";
import { useCopied } from "./useCopied";

function ClaudeInstructionRow() {
  const [shown, setShown] = useState(false);
  const [copied, copy] = useCopied(1400);
  return (
    <div className="claude-instruction-row">
      <div className="row">
        <strong>Make Claude use your memory automatically</strong>
        <button type="button" className="btn btn-link" onClick={() => setShown(!shown)}>{shown ? "Hide instruction" : "Show instruction"}</button>
        <span className="grow" />
        <button type="button" className="btn" onClick={() => copy("claude", CLAUDE_INSTRUCTION)}>{copied ? "Copied" : "Copy instruction"}</button>
        <button type="button" className="btn" onClick={() => void Promise.resolve(api.openExternal(CLAUDE_SETTINGS_URL)).catch(() => {})}>Open Claude settings</button>
      </div>
      {shown && (
        <>
          <div className="mono small instruction-box" style={{ maxHeight: 140, overflow: "auto" }}>{CLAUDE_INSTRUCTION}</div>
          <p className="muted small">Paste it at the end of Settings, General, "Instructions for Claude". It saves automatically.</p>
        </>
      )}
    </div>
  );
}

function Tile({ s, app }: { s: AppsScreen; app: AiApp }) {
  const pending = pendingFor(s, app);
  const action = app.connected ? <span className="good" aria-label="Connected">✓</span>
    : pending ? null : (
      <button type="button" className="btn" disabled={sheetDisabled(app, s.busyApp !== null)} onClick={() => clickApp(s, app)}>
        {s.busyApp === app.id ? <><Spinner /> Connecting...</> : rowLabel(app)}
      </button>
    );
  return (
    <div className={`ai-app-tile${app.connected ? " connected" : ""}${s.pulsed === app.id ? " pulse" : ""}`} data-app={app.id}
      title={sheetTileTip(app)}>
      <div className="ai-app-tile-top"><strong>{app.name}</strong>{action}</div>
      {pending && <SignInBlock pending={pending} onChange={s.setPending} sheet />}
    </div>
  );
}

export function ConnectSheet({ s, listed, rows, setup, showAllLink }: {
  s: AppsScreen; listed: AiApp[]; rows: AiApp[]; setup: SetupTexts; showAllLink: ReactNode;
}) {
  return (
    <div className="ai-apps sheet">
      <div className="ai-apps-head">
        <div><strong className="ai-apps-headline">{sheetTitle(listed, s.loaded)}</strong></div>
        <ProbeLine probe={s.probe} />
        <RecheckButton s={s} />
      </div>
      <div className="ai-app-tiles">
        {!s.loaded ? Array.from({ length: 4 }, (_, i) => <div key={i} className="ai-app-tile skel" aria-hidden="true" />)
          : rows.length === 0 ? <p className="muted">No AI apps found on this computer. Use Manual setup below, or Recheck after you install one.</p>
            : rows.map((app) => <Tile key={app.id} s={s} app={app} />)}
      </div>
      {showAllLink}
      <AppsFoot s={s} setup={setup} instruction={<ClaudeInstructionRow />} />
    </div>
  );
}
