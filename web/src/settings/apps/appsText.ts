// How the apps pages read the bots' app lists: which apps come from the
// Claude web account, the line under each app, the folded waiting apps, and
// what a scan of the other AI tools offers to bring over.
import { toolName } from "../../ui/formatting";

export type ClaudeApp = { name: string; status?: string; tools?: unknown[] };
export type ClaudeApps = { servers: ClaudeApp[]; error: string | null };
export type Need = { key: string; label?: string; set?: boolean };
export type ImportedApp = { name: string; from_label?: string; where?: string | null; ready?: boolean; needs?: Need[] };
export type FoundApp = {
  id: string; name: string; from?: string; from_label?: string; where?: string | null; needs?: Need[];
  disabled?: boolean; duplicate?: boolean; exists?: boolean;
};

// Apps of the user's Claude account on the web are listed by Claude Code
// under this prefix; they are connected on Claude's web settings, not with /mcp.
const WEB_PREFIX = "claude.ai ";
export const CLAUDE_CONNECTORS_URL = "https://claude.ai/settings/connectors";

export const isWebConnector = (app: ClaudeApp) => app.name.startsWith(WEB_PREFIX);
export const appName = (name: string) => toolName(name);
export const isConnected = (app: ClaudeApp) => app.status === "connected";
export const needsSignIn = (app: ClaudeApp) => app.status === "needs-auth";

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

/** The answer of the apps route as the pages hold it; a failed call reads as its error and no apps. */
export function claudeAppsOf(answer: unknown): ClaudeApps {
  const value = (answer ?? {}) as { servers?: unknown; error?: { message?: unknown } | null };
  const servers = Array.isArray(value.servers)
    ? (value.servers as ClaudeApp[]).filter((s) => s && typeof s.name === "string") : [];
  const message = value.error?.message;
  return { servers, error: typeof message === "string" && message ? message : null };
}

export type Tone = "good" | "warn" | "off";
export const claudeTone = (app: ClaudeApp): Tone => (isConnected(app) ? "good" : needsSignIn(app) ? "warn" : "off");

export function claudeAppLine(app: ClaudeApp): string {
  if (isConnected(app)) {
    const n = Array.isArray(app.tools) ? app.tools.length : 0;
    return `${n} ${plural(n, "action", "actions")}`;
  }
  if (needsSignIn(app)) return isWebConnector(app) ? "Needs you to connect it in Claude" : "Sign in: in Claude Code, type /mcp and pick it";
  return "Not connected";
}

export type Fix = "connect" | "signIn" | "retry";
export function fixOf(app: ClaudeApp): Fix {
  if (isWebConnector(app)) return "connect";
  return needsSignIn(app) ? "signIn" : "retry";
}

/** The fold over the apps that are not connected yet. */
export function waitingText(waiting: ClaudeApp[]): string {
  const n = waiting.length;
  const apps = plural(n, "app", "apps");
  if (waiting.every(needsSignIn)) return `${n} more ${apps} in Claude ${plural(n, "needs", "need")} a sign-in`;
  return `${n} more ${apps} in Claude ${plural(n, "is", "are")} not ready yet`;
}

const fromLine = (from: string | undefined, where: string | null | undefined) => `From ${from ?? ""}${where ? `, ${where}` : ""}`;

export function importedLine(app: ImportedApp): string {
  const missing = (app.needs ?? []).filter((need) => !need.set).length;
  const state = app.ready ? "Ready for your bots."
    : missing === 1 ? "Needs one key before your bots can use it." : `Needs ${missing} keys before your bots can use it.`;
  return `${fromLine(app.from_label, app.where)}. ${state}`;
}

/** What a scan offers: apps already brought over, or found twice, are left out. */
export const offeredApps = (found: FoundApp[]) => found.filter((app) => !app.duplicate && !app.exists);

/** Brought over unless the user unticks them: apps that are on there and do not already work through Claude Code. */
export const preselected = (found: FoundApp[]) => found.filter((app) => !app.disabled && app.from !== "claude_code").map((app) => app.id);

export function foundLine(app: FoundApp): string {
  const n = app.needs?.length ?? 0;
  return [
    fromLine(app.from_label, app.where),
    n > 0 ? `. ${n} ${plural(n, "key", "keys")} to add again` : "",
    app.disabled ? ". Turned off there" : "",
    app.from === "claude_code" ? ". Already works for bots on Claude Code" : "",
  ].join("");
}

export const broughtOverText = (n: number) => `Brought over ${n} ${plural(n, "app", "apps")}. Nothing was changed in the other apps.`;

/** The keys to send: only the fields that hold text, so a saved key left empty stays as it is. */
export function typedValues(fields: Record<string, string>): Record<string, string> {
  return Object.fromEntries(Object.entries(fields).filter(([, text]) => text.trim() !== "").map(([key, text]) => [key, text.trim()]));
}
