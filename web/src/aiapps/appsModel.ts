// How the AI apps screen reads the apps state: which apps it lists, in what
// order, what each row's button says and does, and its headlines.
export type AiApp = {
  id: string; name: string; kind?: string; scope?: string | null; detail?: string | null;
  installed?: boolean; detected?: boolean; connected?: boolean; canConnect?: boolean; canDisconnect?: boolean;
  needsRestart?: boolean; status?: string; configParseError?: boolean; installUrl?: string | null;
  diagnostics?: unknown[]; legacyQuillet?: boolean; connectMode?: string;
};
export type AiAppsState = { apps?: unknown; totals?: unknown; error?: string };
export type McpProbe = { ok?: boolean; toolCount?: number; error?: string };

export function listedApps(state: AiAppsState | null, includeOpenClaw: boolean): AiApp[] {
  const apps = Array.isArray(state?.apps) ? (state.apps as AiApp[]) : [];
  return includeOpenClaw ? apps : apps.filter((app) => app.id !== "openclaw");
}

export const isFound = (app: AiApp) =>
  app.connected === true || app.installed === true || app.detected === true || app.status === "detected";

const rank = (app: AiApp) => (app.connected ? 0 : app.canConnect === true || app.status === "detected" ? 1 : 2);
export const compactOrder = (apps: AiApp[]) => apps.map((app, at) => ({ app, at }))
  .sort((a, b) => rank(a.app) - rank(b.app) || a.at - b.at).map(({ app }) => app);

export function rowLabel(app: AiApp): string {
  if (app.connected) return "Disconnect";
  if (app.status === "manual") return "Manual";
  if (app.canConnect) return "Connect";
  if (app.configParseError) return "Manual";
  if (app.installUrl) return "Get app";
  return "Manual";
}

// An app that is not found still gets its Manual button: the manual setup is what its user needs.
export function rowDisabled(app: AiApp, anyBusy: boolean): boolean {
  if (anyBusy) return true;
  if (app.connected) return !app.canDisconnect;
  // An app reached through the team server has no manual setup until one is set up.
  return app.status === "unavailable" || (app.connectMode === "remote-oauth" && !app.canConnect);
}

export type RowAction = "nothing" | "manual" | "install" | "signIn" | "connect" | "disconnect";

export function rowAction(app: AiApp): RowAction {
  const offered = app.connected ? app.canDisconnect === true : app.canConnect === true;
  if (app.connected && !app.canDisconnect) return "nothing";
  if (app.status === "manual") return "manual";
  if (!offered && app.configParseError) return "manual";
  if (!offered && app.installUrl) return "install";
  if (offered && !app.connected && app.id === "openclaw" && app.connectMode === "remote-oauth") return "signIn";
  if (offered) return app.connected ? "disconnect" : "connect";
  return "manual";
}

export function connectedHeadline(apps: AiApp[]): string {
  const n = apps.filter((app) => app.connected).length;
  return `${n} AI app${n === 1 ? "" : "s"} connected`;
}

export function connectedMessage(name: string, probe: McpProbe | null): string {
  const tools = probe?.ok === true ? `, MCP answered with ${probe.toolCount ?? 0} tools` : "";
  return `${name} connected${tools}.`;
}

export function appsStatus(apps: AiApp[], loading: boolean) {
  return {
    loading,
    connectedCount: apps.filter((app) => app.connected).length,
    connectableCount: apps.filter((app) => !app.connected && (app.canConnect || app.status === "detected" || app.installed)).length,
  };
}

// The sheet layout's title: the short names of the connected apps that use
// the memory, or an invitation before any is.
export const SHEET_INVITATION = "Use your memory in Claude, ChatGPT and more";

export function shortAppName(name: string): string {
  const cut = name.split(" / ")[0];
  return cut.replace(/ (desktop|code)$/i, "").trim();
}

export function sheetTitle(apps: AiApp[], loaded: boolean): string {
  const names = [...new Set(apps.filter((app) => app.connected).map((app) => shortAppName(app.name ?? "")))].filter(Boolean);
  if (!loaded || names.length === 0) return SHEET_INVITATION;
  const joined = names.length === 1 ? names[0] : `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
  return `${joined} ${names.length === 1 ? "uses" : "use"} your memory`;
}

export function sheetTileTip(app: AiApp): string | undefined {
  if (app.connected) return app.needsRestart ? `Connected. Restart ${app.name} to apply.` : `${app.name} is connected`;
  return app.detail ?? undefined;
}

// The sheet offers no disconnect, so its button only ever connects.
export function sheetDisabled(app: AiApp, anyBusy: boolean): boolean {
  return anyBusy || app.connected === true || app.status === "unavailable";
}
