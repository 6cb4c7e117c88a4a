// How the Claude ⇄ Codex bridge screen labels the inventory and sums up the
// result of a preview or a copy.
export { relativeTime } from "./claude/findingModel";

export type BridgeResult = {
  ok?: boolean; error?: string; dryRun?: boolean; willCreate?: number; targetRoot?: string;
  preview?: { name?: string; target?: string }[]; created?: { name?: string; target?: string }[];
  skipped?: unknown[]; errors?: unknown[];
};
export type Tone = "good" | "warn" | "";

const LABELS: Record<string, [string, Tone]> = {
  skill: ["Skills", ""], plugin: ["Plugins", ""], "plugin-catalog": ["Plugin catalog", ""], "codex-config": ["Config", ""],
  rule: ["Rules", ""], "agents-md": ["AGENTS.md", ""], syncable: ["Syncable", "good"], portable: ["Needs review", "warn"],
  ready: ["Ready to import", "good"], review: ["Needs implementation", "warn"], "claude-to-codex": ["Claude → Codex", ""],
};

export const valueLabel = (value: unknown): [string, Tone] => LABELS[String(value)] ?? [String(value ?? ""), ""];

const list = (value: unknown) => (Array.isArray(value) ? value : []);
const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function resultSummary(result: BridgeResult): string {
  const head = result.dryRun === true
    ? `${plural(result.willCreate ?? 0, "item", "items")} would be created`
    : `${plural(list(result.created).length, "item", "items")} copied`;
  const skipped = list(result.skipped).length;
  return skipped > 0 ? `${head} · ${skipped} already imported` : head;
}

export const resultEntries = (result: BridgeResult) => (list(result.preview).length > 0 ? list(result.preview) : list(result.created)).slice(0, 6);

export function failedLine(result: BridgeResult): string | null {
  const n = list(result.errors).length;
  return n === 0 ? null : `${plural(n, "item", "items")} failed. Nothing failed silently.`;
}

export const updatedAt = (now: Date) =>
  `Updated ${now.toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit", second: "2-digit" })}`;

// One item of the scanned setup, as the technical inventory lists it.
export type SetupItem = {
  name?: string; description?: string; type?: string; scope?: string; path?: string; syncClass?: string;
  syncNote?: string; broken?: unknown[]; mtime?: number; tokensEst?: number;
};

export function itemMatches(item: SetupItem, type: string, sync: string, search: string): boolean {
  if (type !== "all" && item.type !== type) return false;
  if (sync !== "all" && item.syncClass !== sync) return false;
  const term = search.trim().toLowerCase();
  if (!term) return true;
  const haystack = [item.name, item.description, item.scope, item.path, item.syncNote, item.type, item.syncClass]
    .map((part) => part ?? "").join(" ").toLowerCase();
  return haystack.includes(term);
}

// The filter buttons of a count table, sorted by key.
export const sortedCounts = (counts: Record<string, number> | undefined) =>
  Object.entries(counts && typeof counts === "object" ? counts : {}).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
