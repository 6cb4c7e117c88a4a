// What the commands answer in the demo walk-through. A few commands are staged
// against the demo world; every other one answers its fallback, turned from a
// failure into a step the new user can move past.
import { fallbackAnswer, type Json } from "./fallbackAnswers";
import { DEMO_APP_IDS, demoState } from "./demoWorld";

type Args = Record<string, unknown>;

const DEMO_STEP_ERROR = "This step does not run in the demo. Use Skip or Continue to move on.";
const OK = { ok: true };

const DEMO_APPS: { id: (typeof DEMO_APP_IDS)[number]; name: string; kind: string }[] = [
  { id: "claude-desktop", name: "Claude Desktop", kind: "Desktop app" },
  { id: "claude-code", name: "Claude Code", kind: "MCP client" },
  { id: "codex", name: "Codex", kind: "MCP client" },
];

function aiAppsState() {
  const apps = DEMO_APPS.map(({ id, name, kind }) => {
    const connected = demoState.apps[id] === true;
    return {
      id,
      name,
      kind,
      installed: true,
      detected: true,
      connected,
      managed: false,
      canConnect: !connected,
      canDisconnect: connected,
      needsRestart: false,
      scope: null,
      status: connected ? "connected" : "available",
      detail: null,
      diagnostics: [],
      cliFound: false,
      cliPath: null,
    };
  });
  const connected = apps.filter((app) => app.connected).length;
  return { serverName: "tavro", apps, totals: { connected, installed: 3, actionable: 3, total: 3 } };
}

const trimmed = (value: unknown): string => (typeof value === "string" ? value : "").trim();

function signIn(email: string): Json {
  demoState.email = email;
  demoState.signedIn = true;
  return { ...OK };
}

const noCode = (): Json => null;

const STAGED: Record<string, (args: Args) => unknown> = {
  team_session: () =>
    demoState.signedIn ? { signedIn: true, user: { email: demoState.email, id: "demo" } } : { signedIn: false },
  team_start: ({ email }) => {
    demoState.email = trimmed(email);
    return { ok: true, sent: true, created: true, verificationSent: true };
  },
  team_signup: ({ email }) => {
    demoState.email = trimmed(email);
    return { ok: true, verificationSent: true };
  },
  team_resend_code: () => ({ ok: true, sent: true }),
  team_verify_email: ({ email }) => signIn(trimmed(email) || trimmed(demoState.email)),
  team_login: ({ email }) => signIn(trimmed(email)),
  team_auth0_login: () => ({ ok: false, error: "Google sign in is off in the demo. Use your email instead." }),
  team_logout: () => {
    demoState.signedIn = false;
    return { ...OK };
  },
  take_auth_callback_url: noCode,
  take_import_code: noCode,
  take_invite_code: noCode,
  take_openclaw_callback: noCode,
  roots: () => ({ home: "/Users/you", roots: [] }),
  fda_status: () => ({ fullDiskAccess: false }),
  permissions_status: () => ({ platform: "macos", fullDiskAccess: false, allAccessible: false }),
  open_settings_pane: () => ({ ...OK }),
  reveal_path: () => ({ ...OK }),
  claude_mode_config: () => ({
    config: { mcpServers: { tavro: { command: "tavro-mcp", args: [] } } },
    configText: JSON.stringify({ mcpServers: { tavro: { command: "tavro-mcp" } } }, null, 2),
    instructions: "In the real app this is the setup for your AI apps.",
  }),
  ai_apps_state: () => aiAppsState(),
  ai_app_set: ({ appId, connected }) => {
    if (typeof appId === "string" && (DEMO_APP_IDS as readonly string[]).includes(appId)) {
      demoState.apps[appId] = Boolean(connected);
    }
    return { ...aiAppsState(), result: {}, changedAppId: appId };
  },
  ai_app_probe: () => ({ ok: true, serverName: "tavro", toolCount: 0, tools: [] }),
  local_models_set: () => ({ ...OK }),
  brain_set: () => ({ ...OK }),
  onboarding_stage_set: () => ({ ...OK }),
  client_event_report: () => ({ ...OK }),
  start_home_index: () => ({ ...OK }),
  memory_scope: () => ({ needsChoice: false, folders: [] }),
  zelko_up: () => ({ up: true }),
};

/** Names of the commands the demo stages itself. */
export const DEMO_COMMANDS: readonly string[] = Object.keys(STAGED);

export async function demoAnswer(command: string, args?: Args): Promise<unknown> {
  if (Object.hasOwn(STAGED, command)) return STAGED[command](args ?? {});
  const fallback = fallbackAnswer(command);
  if (fallback === null || typeof fallback !== "object" || Array.isArray(fallback)) return fallback;
  delete fallback.unavailable;
  if (Object.keys(fallback).length === 0) return { ...OK };
  if (fallback.ok === false && typeof fallback.error === "string") fallback.error = DEMO_STEP_ERROR;
  return fallback;
}
