// Pieces the card and the sheet of "Connect AI apps" share: the probe line,
// the pending OpenClaw sign-in, what a row's button does, and everything
// under the list.
import type { ReactNode } from "react";
import { api } from "../api";
import { Spinner } from "../ui";
import { type AiApp, type McpProbe, rowAction } from "./appsModel";
import { InstructionOffer } from "./InstructionCards";
import { ManualSetup } from "./ManualSetup";
import type { PendingSignIn } from "./openclawSignIn";
import type { useAiApps } from "./useAiApps";

export type AppsScreen = ReturnType<typeof useAiApps>;
export type SetupTexts = { config: unknown; configText: string; instructions: string };

export function ProbeLine({ probe }: { probe: McpProbe | null }) {
  if (!probe) return <span className="probe">Checking the connection...</span>;
  if (probe.ok === true) return <span className="probe ok" title="Tavro's local MCP server answered."><span className="dot good" /> Tavro is ready</span>;
  return (
    <span className="probe warn" title={probe.error || "No response from the local MCP server."}>
      <span className="dot warn" /> Tavro is not answering yet
    </span>
  );
}

export function RecheckButton({ s }: { s: AppsScreen }) {
  return (
    <button type="button" className="btn" disabled={s.rechecking || s.busyApp !== null} onClick={() => void s.recheck()}>
      {s.rechecking ? <><Spinner /> Rechecking...</> : "Recheck"}
    </button>
  );
}

const WAITING = {
  card: "Waiting for you to approve OpenClaw in your browser. Tavro will connect automatically once you do.",
  sheet: "Approve OpenClaw in your browser. Tavro connects on its own once you do.",
};

export function SignInBlock({ pending, onChange, sheet = false }: {
  pending: PendingSignIn; onChange: (next: PendingSignIn | null) => void; sheet?: boolean;
}) {
  return (
    <div className="sign-in">
      {pending.busy ? <span><Spinner /> Finishing up...</span> : <span>{sheet ? WAITING.sheet : WAITING.card}</span>}
      <button type="button" className="btn btn-link" onClick={() => void Promise.resolve(api.openExternal(pending.authUrl)).catch(() => {})}>Open link again</button>
      <button type="button" className="btn btn-link" onClick={() => onChange(null)}>Cancel</button>
      {pending.error && <div className="error small">{pending.error}</div>}
    </div>
  );
}

export function clickApp(s: AppsScreen, app: AiApp) {
  const action = rowAction(app);
  if (action === "manual") s.setManualOpen(true);
  if (action === "install" && app.installUrl) void Promise.resolve(api.openExternal(app.installUrl)).catch(() => {});
  if (action === "signIn") void s.startSignIn(app);
  if (action === "connect" || action === "disconnect") void s.setConnected(app, action === "connect");
}

export const pendingFor = (s: AppsScreen, app: AiApp) => (s.pending && s.pending.appId === app.id ? s.pending : null);

/** The compact layouts' link between the found apps and all of them. */
export function ShowAllLink({ s, listed, found, showAll, setShowAll, sheet = false }: {
  s: AppsScreen; listed: AiApp[]; found: AiApp[]; showAll: boolean; setShowAll: (on: boolean) => void; sheet?: boolean;
}) {
  if (!s.loaded || found.length === 0 || found.length === listed.length) return null;
  return (
    <button type="button" className="btn btn-link" onClick={() => setShowAll(!showAll)}>
      {showAll ? `Show only apps found on this ${sheet ? "computer" : "device"}` : `Show all ${listed.length} apps`}
    </button>
  );
}

// The cloud endpoint OpenClaw's record names, once a team server is set up.
function cloudMcpUrl(state: AppsScreen["state"]): string | null {
  const apps = Array.isArray(state?.apps) ? (state.apps as AiApp[]) : [];
  const scope = apps.find((app) => app.id === "openclaw")?.scope;
  return typeof scope === "string" && scope.endsWith("/mcp") ? scope : null;
}

/** The status message, the Claude instruction, the manual setup and the instruction offer. */
export function AppsFoot({ s, setup, instruction }: { s: AppsScreen; setup: SetupTexts; instruction: ReactNode }) {
  return (
    <>
      {s.message && <p className="status-message" role="status">{s.message}</p>}
      {instruction}
      <button type="button" className="btn btn-link" onClick={() => s.setManualOpen(!s.manualOpen)}>{s.manualOpen ? "Hide manual setup" : "Manual setup"}</button>
      {s.manualOpen && <ManualSetup config={setup.config} configText={setup.configText} instructions={setup.instructions} cloudMcpUrl={cloudMcpUrl(s.state)} />}
      {s.offer && <InstructionOffer file={s.offer.file} connectedName={s.offer.connectedName} busy={s.offerBusy}
        onAdd={() => void s.addInstructions()} onClose={s.closeOffer} />}
    </>
  );
}
