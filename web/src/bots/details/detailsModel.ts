// The rules of the bot details panel apart from React: permission levels,
// which connected apps a bot loads and trusts, the names of always-allowed
// tools, where a scheduled task runs, and the outputs gallery's filters.
import { fileKind } from "../../ui";
import { toolName } from "../../ui/formatting";
import { timeSinceShort } from "../../ui/formatting";
import { labelName, nextRunText, timeOf } from "../data/botTexts";

export const BotPermissionLevels = [
  { key: "read_only", name: "Look only", description: "Reads files and apps. Never changes anything." },
  { key: "standard", name: "Standard", description: "Reads, and writes files in its own folder. Asks before anything else." },
  { key: "trusted", name: "Trusted", description: "Uses the apps you trust without asking. Asks before anything else." },
] as const;
export type Level = (typeof BotPermissionLevels)[number]["key"];
export type Permissions = { level?: string; trusted_apps?: string[]; allowed_tools?: string[]; [other: string]: unknown };

export const levelOf = (p: Permissions | null | undefined) =>
  BotPermissionLevels.find((l) => l.key === p?.level) ?? BotPermissionLevels[1];

/** The apps a bot loads: every connected one for "all" or no list, else those named. */
export function loadedApps(apps: unknown, connected: string[]): string[] {
  return Array.isArray(apps) ? connected.filter((a) => apps.includes(a)) : connected;
}

export const trustedFully = (p: Permissions, loaded: string[]) =>
  p.level === "trusted" && loaded.length > 0 && loaded.every((a) => (p.trusted_apps ?? []).includes(a));

/** The apps value after switching one app's Load: "all" once it names every connected app. */
export function appsAfterLoad(apps: unknown, connected: string[], app: string, on: boolean): string[] | "all" {
  const now = loadedApps(apps, connected);
  const next = on ? [...new Set([...now, app])] : now.filter((a) => a !== app);
  return connected.every((a) => next.includes(a)) ? "all" : next;
}

/** "Create event in Google Calendar" for mcp__google_calendar__create_event; other names as they are. */
export function allowedToolName(name: string): string {
  const m = /^mcp__([^_].*?)__(.+)$/.exec(name);
  if (!m) return name;
  return `${labelName(m[2])} in ${toolName(m[1])}`;
}

/** A task's allowed tool as the last "__" part, underscores and brackets read as blanks. */
export const taskToolName = (name: string) => (name.split("__").pop() ?? name).replace(/[_[\]()]/g, " ").replace(/\s+/g, " ").trim();

export type TaskDevice = { id?: string; name?: string } | null | undefined;
export const runsHere = (device: TaskDevice, here: string | null) => !device?.id || device.id === here;

export function runsOnText(device: TaskDevice, here: string | null): string {
  if (!device?.id) return "Runs on this computer.";
  return `Runs on ${device.name || "another computer"}${device.id === here ? " (this computer)" : ""}.`;
}

/** A path with the user's home folder shown as "~". */
export const homeShort = (p: string) => p.replace(/^\/(Users|home)\/[^/\\]+/, "~").replace(/^[A-Za-z]:\\Users\\[^\\]+/, "~");

export type Output = { path: string; name: string; kind?: string; size?: number };
export const FILTERS = [
  { key: "all", label: "All", kinds: [] as string[] },
  { key: "images", label: "Images", kinds: ["image"] },
  { key: "video", label: "Video", kinds: ["video"] },
  { key: "pages", label: "Pages", kinds: ["html"] },
  { key: "documents", label: "Documents", kinds: ["pdf", "doc", "markdown", "table", "audio"] },
] as const;
export type FilterKey = (typeof FILTERS)[number]["key"];

export const outputKind = (f: Output) => f.kind || fileKind(f.name || f.path);

export function filterCounts(files: Output[], counts: Record<string, number> | undefined): Record<FilterKey, number> {
  const byKind = counts ?? {};
  const sum = (kinds: readonly string[]) => kinds.reduce((n, k) => n + (Number(byKind[k]) || 0), 0);
  return Object.fromEntries(FILTERS.map((f) => [f.key, f.kinds.length ? sum(f.kinds) : files.length])) as Record<FilterKey, number>;
}

export function filtered(files: Output[], key: FilterKey): Output[] {
  const f = FILTERS.find((x) => x.key === key)!;
  return f.kinds.length ? files.filter((x) => (f.kinds as readonly string[]).includes(outputKind(x))) : files;
}

export type Task = {
  id: string; name: string; what?: string; enabled?: boolean; device?: TaskDevice; allowed_tools?: string[];
  last_status?: string | null; last_run_at?: unknown; next_run_at?: unknown; retry_at?: unknown; missed_at?: unknown; when?: unknown; schedule?: { rrule?: unknown } | null;
};
export type Tone = "live" | "bad" | "warn" | "quiet" | null;

/** A scheduled task's status line and its tone. */
export function taskStatus(t: Task, running: boolean, now = Date.now()): { text: string; tone: Tone } {
  if (running || t.last_status === "running") return { text: "Running now", tone: "live" };
  if (t.last_status === "failed") return { text: "Didn't finish, tap to see why", tone: "bad" };
  const retry = timeOf(t.retry_at);
  if (t.last_status === "retrying" && retry) return { text: `Didn't finish, trying again ${nextRunText(retry, now)}`, tone: "warn" };
  if (t.last_status === "waiting_limit" && retry) return { text: `Waiting for your Claude plan, continues ${nextRunText(retry, now)}`, tone: "warn" };
  const last = timeOf(t.last_run_at);
  if (t.enabled === false) return { text: last ? `Paused. Last ran ${timeSinceShort(last, now)}` : "Paused", tone: "quiet" };
  const next = timeOf(t.next_run_at);
  const missed = timeOf(t.missed_at);
  if (t.last_status === "missed" && missed) {
    const missedText = `Missed its run ${timeSinceShort(missed, now)}, nothing was running it`;
    return { text: next ? `${missedText} · Next: ${nextRunText(next, now)}` : missedText, tone: "warn" };
  }
  const parts = [...(next ? [`Next: ${nextRunText(next, now)}`] : []), ...(last ? [`Last ran ${timeSinceShort(last, now)}`] : [])];
  return { text: parts.length ? parts.join(" · ") : "Waiting for its first run", tone: null };
}
