// What the Claude setup screen reads from the inventory: the records it is
// given, the state it is in, the item types, scope labels, the item sets and
// the ignore targets that hide an item from Tavro.
import type { SetupArtifact, SetupMcpServer } from "../transfer/SetupTransferCard";

export type Artifact = {
  id?: string; type?: string; name?: string; description?: string; scope?: string; path?: string;
  broken?: unknown[]; mtime?: number; tokensEst?: number; descTokensEst?: number; alwaysLoaded?: boolean;
  isWinner?: boolean; identical?: boolean | null; isCanonical?: boolean;
};
export type Finding = {
  key?: string; kind?: string; type?: string; severity?: string; summary?: string; title?: string; detail?: string;
  artifacts?: (Artifact | string)[]; passAt?: number; tokensEst?: number; pctOfContext?: number;
  currentDescription?: string; lineA?: string; lineB?: string;
};
export type SetupAction = {
  id?: string; findingKind?: string; severity?: string; title?: string; why?: string; tokens?: number; fix?: string;
  plugins?: { key: string; name?: string; marketplace?: string; tokens?: number }[]; prompt?: string;
  files?: { name?: string; path?: string }[];
};
export type Plugin = {
  key: string; name?: string; marketplace?: string; enabled?: boolean; canToggle?: boolean; isNew?: boolean;
  detectable?: boolean; lastUsed?: number; unused?: boolean; descTokensEst?: number;
  counts?: { agent?: number; skill?: number; command?: number; mcp?: number }; hasLsp?: boolean; hasHooks?: boolean;
};
export type Usage = { ready?: boolean; windowDays?: number };
export type Limits = {
  artifactsTruncated?: boolean; artifactsShown?: number; artifactsTotal?: number; findingsTruncated?: boolean;
  findingsShown?: number; findingsTotal?: number; driftTruncated?: boolean; symlinksSkipped?: number;
};
export type Inventory = {
  enabled?: boolean; unavailable?: boolean; ok?: boolean; error?: string;
  usage?: Usage; agentsLastUsed?: Record<string, number | false | null | undefined>;
  artifacts?: { total?: number; byType?: Record<string, number>; broken?: number };
  artifactList?: Artifact[]; findings?: Finding[]; actions?: SetupAction[]; plugins?: Plugin[];
  cost?: { total?: number; claudeMd?: number; yourItems?: number; plugins?: number }; limits?: Limits;
};
export type IgnoreLists = { folders: string[]; files: string[] };

export const list = <T,>(value: T[] | undefined | null): T[] => (Array.isArray(value) ? value : []);

// The rows a finding names as records; plain names are left out.
export const findingRows = (finding: Finding) =>
  list(finding.artifacts).filter((a): a is Artifact => typeof a === "object" && a !== null);

// The text of a rejected call: an Error's message or the plain text it was rejected with.
export const failureText = (e: unknown) => (e instanceof Error ? e.message : typeof e === "string" ? e : "");

export type SetupState = "scout-off" | "failed" | "unreadable" | "readable";

// A missing enabled member counts as false, like every missing flag.
export function setupState(inventory: Inventory): SetupState {
  if (inventory.ok === false) return "failed";
  if (inventory.enabled !== true) return inventory.unavailable ? "unreadable" : "scout-off";
  return inventory.unavailable ? "unreadable" : "readable";
}

export const HEADER_LINES: Record<SetupState, string> = {
  "scout-off": "One switch away from seeing your whole Claude setup.",
  failed: "Something went wrong reading your setup.",
  unreadable: "Tavro's brain needs to be running before your setup can be read.",
  readable: "What Claude Code loads before you type, and what to fix first.",
};

const READ_ONLY = "Tavro only reads your config. It never changes anything by itself.";

export function unreadableText(state: SetupState, error?: string): string {
  if (state === "scout-off")
    return `The Claude Code scout is off, so nothing has been scanned yet. Turn it on to see your skills, agents, commands and config. ${READ_ONLY}`;
  if (state === "failed") return `${error ? `Could not read your setup: ${error}` : "Could not read your setup."} Rescan to try again.`;
  return `The local brain is not answering, so your setup cannot be read right now. Make sure Tavro's brain is on, then rescan. ${READ_ONLY}`;
}

export type ItemType = { type: string; label: string; icon: string; blurb: string; noun: string };

export const ITEM_TYPES: readonly ItemType[] = [
  { type: "agent", label: "Agents", icon: "◆", blurb: "Specialist subagents you can delegate to", noun: "agent" },
  { type: "skill", label: "Skills", icon: "✦", blurb: "Reusable capabilities Claude can invoke", noun: "skill" },
  { type: "command", label: "Commands", icon: "›", blurb: "Slash commands", noun: "command" },
  { type: "mcp-config", label: "MCP servers", icon: "⇄", blurb: "Connected tools and data sources", noun: "connector" },
  { type: "claude-md", label: "Memory files", icon: "▤", blurb: "CLAUDE.md files loaded into context", noun: "memory file" },
  { type: "memory", label: "Project memory", icon: "▦", blurb: "Per-project MEMORY.md notes", noun: "memory file" },
];

export const itemType = (type: string | undefined) => ITEM_TYPES.find((t) => t.type === type);

export function scopeLabel(scope: string | undefined): string {
  const s = scope ?? "";
  if (s === "global") return "user";
  if (s === "desktop") return "Claude Desktop";
  if (s === "claude-code") return "Claude Code";
  if (s.startsWith("plugin:")) return `plugin · ${s.slice(7)}`;
  if (s.startsWith("project:")) return `project · ${s.slice(8)}`;
  return s;
}

export const isPluginItem = (item: Artifact) => (item.scope ?? "").startsWith("plugin:");
export const isBroken = (item: Artifact) => list(item.broken).length > 0;

export type IgnoreTarget = { path: string; kind: "folder" | "file" };

// A skill is its folder: the SKILL.md file alone would leave its other files in view.
export function ignoreTarget(item: Artifact): IgnoreTarget | null {
  if (!item.path || item.type === "mcp-config") return null;
  if (item.type === "skill" && /skill\.md$/i.test(item.path)) {
    const cut = Math.max(item.path.lastIndexOf("/"), item.path.lastIndexOf("\\"));
    return { path: cut > 0 ? item.path.slice(0, cut) : item.path, kind: "folder" };
  }
  return { path: item.path, kind: "file" };
}

export function isHidden(item: Artifact, ignore: IgnoreLists): boolean {
  const target = ignoreTarget(item);
  if (!target) return false;
  return (target.kind === "folder" ? ignore.folders : ignore.files).includes(target.path);
}

export type ItemSets = {
  pluginItems: Artifact[]; ownItems: Artifact[]; hiddenCount: number;
  exportItems: SetupArtifact[]; exportMcpServers: SetupMcpServer[];
};

export function itemSets(inventory: Inventory, ignore: IgnoreLists, showHidden: boolean): ItemSets {
  const all = list(inventory.artifactList);
  const pluginItems = all.filter(isPluginItem);
  const notPlugin = all.filter((a) => !isPluginItem(a));
  const hiddenCount = notPlugin.filter((a) => isHidden(a, ignore)).length;
  const ownItems = showHidden ? notPlugin : notPlugin.filter((a) => !isHidden(a, ignore));
  const exportItems = notPlugin.map((a) => ({
    id: a.id ?? a.path ?? a.name ?? "", type: a.type ?? "", name: a.name ?? a.id ?? "", scope: a.scope ?? "", path: a.path ?? "",
  }));
  const seen = new Set<string>();
  const exportMcpServers: SetupMcpServer[] = [];
  for (const a of notPlugin) {
    if (a.type !== "mcp-config" || !a.name || (a.scope !== "claude-code" && a.scope !== "desktop")) continue;
    const pair = `${a.scope}\n${a.name}`;
    if (seen.has(pair)) continue;
    seen.add(pair);
    exportMcpServers.push({ name: a.name, target: a.scope });
  }
  return { pluginItems, ownItems, hiddenCount, exportItems, exportMcpServers };
}

export const plural = (n: number, word: string) => `${n.toLocaleString()} ${word}${n === 1 ? "" : "s"}`;

export function tokenFormat(n: number): string {
  if (n >= 10000) return `${Math.round(n / 1000)}k`;
  if (n >= 1000) return `${(n / 1000).toFixed(1)}k`;
  return n.toLocaleString();
}

const DESCRIPTION_LOADED = new Set(["agent", "skill", "command"]);

// What a group adds to every session: the descriptions of agents, skills and
// commands, the whole of always-loaded files otherwise.
export function groupTokenSum(type: string, items: Artifact[]): number {
  if (DESCRIPTION_LOADED.has(type)) return items.reduce((sum, a) => sum + (a.descTokensEst ?? 0), 0);
  return items.filter((a) => a.alwaysLoaded).reduce((sum, a) => sum + (a.tokensEst ?? 0), 0);
}

export const kTokens = (sum: number) => `${sum >= 10000 ? Math.round(sum / 1000) : (sum / 1000).toFixed(1)}k`;

const NOUN_ORDER = ["connector", "agent", "skill", "command", "memory file"];

export function countsLine(ownItems: Artifact[]): string {
  return NOUN_ORDER.map((noun) => {
    const n = ownItems.filter((a) => itemType(a.type)?.noun === noun).length;
    return n > 0 ? plural(n, noun) : "";
  }).filter(Boolean).join(" · ");
}

export function limitsLine(limits: Limits | undefined): string {
  if (!limits) return "";
  const parts: string[] = [];
  if (limits.artifactsTruncated)
    parts.push(`Showing ${limits.artifactsShown ?? 0} of ${limits.artifactsTotal ?? 0} items (marketplace add-ons were trimmed first).`);
  if (limits.findingsTruncated) parts.push(`Showing ${limits.findingsShown ?? 0} of ${limits.findingsTotal ?? 0} findings.`);
  if (limits.driftTruncated) parts.push("Some drifted-copy comparisons were skipped past the cap.");
  const skipped = limits.symlinksSkipped ?? 0;
  if (skipped > 0)
    parts.push(`${skipped} symlinked ${skipped === 1 ? "folder was" : "folders were"} skipped (Claude Code does not follow symlinks either).`);
  return parts.join(" ");
}

const DAY = 86_400_000;

// An agent with no sign of use in the history window, changed long enough ago
// that it had the chance to be used.
export function unusedDays(item: Artifact, inventory: Inventory, now: number): number | null {
  if (item.type !== "agent" || !item.path || inventory.usage?.ready !== true) return null;
  const used = inventory.agentsLastUsed ?? {};
  if (!(item.path in used) || used[item.path]) return null;
  if (typeof item.mtime !== "number" || now - item.mtime < 14 * DAY) return null;
  return inventory.usage?.windowDays ?? 90;
}

// The item the first-run card shows when there is a single own item.
export function firstRunItem(ownItems: Artifact[]): Artifact | undefined {
  for (const type of ["claude-md", "memory", "mcp-config"]) {
    const found = ownItems.find((a) => a.type === type);
    if (found) return found;
  }
  return ownItems[0];
}
