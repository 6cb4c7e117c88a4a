// The words of the plugin rows, the three counters and the fixes: contents,
// use status, the group an action belongs to and the chooser's summary.
import { type Inventory, type Plugin, type SetupAction, plural, tokenFormat } from "./setupModel";

const DAY = 86_400_000;

export function contentsLine(plugin: Plugin): string {
  const c = plugin.counts ?? {};
  const parts = ([["agent", c.agent], ["skill", c.skill], ["command", c.command], ["tool server", c.mcp]] as const)
    .filter(([, n]) => (n ?? 0) > 0).map(([word, n]) => plural(n ?? 0, word));
  if (plugin.hasLsp) parts.push("code intelligence");
  if (plugin.hasHooks) parts.push("background checks");
  return parts.length > 0 ? parts.join(" · ") : "Nothing Tavro can see";
}

export function lastUseText(lastUsed: number, now: number): string {
  const days = Math.floor((now - lastUsed) / DAY);
  if (days <= 0) return "Used today";
  if (days === 1) return "Used yesterday";
  if (days < 30) return `Used ${days} days ago`;
  const months = Math.floor(days / 30);
  return `Used ${months} ${months === 1 ? "month" : "months"} ago`;
}

export type PluginStatus = { text: string; warn?: boolean } | null;

export function pluginStatus(plugin: Plugin, inventory: Inventory, now: number): PluginStatus {
  if (plugin.enabled !== true) return null;
  if (plugin.isNew) return { text: "Just installed" };
  if (!plugin.detectable) return { text: "Runs in the background" };
  if (inventory.usage?.ready !== true) return { text: "Checking use…" };
  if (plugin.lastUsed) return { text: lastUseText(plugin.lastUsed, now) };
  return { text: `Not used here in ${inventory.usage?.windowDays ?? 90} days`, warn: true };
}

// Switched-on plugins first, then the unused ones, then the heaviest.
export function pluginMeetingOrder(plugins: Plugin[]): string[] {
  return [...plugins]
    .sort((a, b) => Number(b.enabled === true) - Number(a.enabled === true) || Number(b.unused === true) - Number(a.unused === true)
      || (b.descTokensEst ?? 0) - (a.descTokensEst ?? 0))
    .map((p) => p.key);
}

const GROUPED_KINDS = new Set(["unused-plugins", "unused-agents", "heavy-descriptions"]);
export const actionGroup = (action: SetupAction) =>
  GROUPED_KINDS.has(action.findingKind ?? "") ? action.findingKind ?? "" : action.id ?? "";

export function costLine(cost: Inventory["cost"]): string {
  const c = cost ?? {};
  const parts = ([["CLAUDE.md", c.claudeMd], ["your agents, skills and commands", c.yourItems], ["plugins", c.plugins]] as const)
    .filter(([, n]) => (n ?? 0) !== 0).map(([word, n]) => `${word} ${tokenFormat(n ?? 0)}`);
  return parts.length > 0
    ? `Loaded into every Claude Code session: ${parts.join(", ")}. Each project's own memory comes on top.`
    : "Loaded into every Claude Code session.";
}

export function pluginsCounter(plugins: Plugin[]): { value: number; label: string; line: string } {
  const on = plugins.filter((p) => p.enabled === true).length;
  const off = plugins.length - on;
  const line = off > 0 ? `${off.toLocaleString()} more installed but switched off.`
    : plugins.length > 0 ? "Every installed plugin is on." : "No plugins installed.";
  return { value: on, label: on === 1 ? "plugin switched on" : "plugins switched on", line };
}

type ChooserPlugin = NonNullable<SetupAction["plugins"]>[number];

// A name two plugins of the action share is told apart by its marketplace.
export function chooserNames(plugins: ChooserPlugin[]): string[] {
  return plugins.map((p) => {
    const name = p.name ?? p.key;
    const shared = plugins.filter((q) => (q.name ?? q.key) === name).length > 1;
    return shared && p.marketplace ? `${name} (${p.marketplace})` : name;
  });
}

export function namesSummary(names: string[]): string {
  const shown = names.slice(0, 6).join(", ");
  return names.length > 6 ? `${shown}, and ${names.length - 6} more.` : `${shown}.`;
}

export type UndoOffer = { keys: string[]; on: boolean; names: string[] };

export function undoLine(offer: UndoOffer): string {
  const what = offer.names.length === 1 ? offer.names[0] : `${offer.names.length} plugins`;
  return `${offer.on ? "Switched on " : "Switched off "}${what}. Takes effect in your next Claude Code session.`;
}

export type SwitchAnswer = { ok?: boolean; error?: string; unavailable?: boolean; names?: unknown } | null | undefined;

// The names an answer says were switched, or the failure sentence.
export function switchOutcome(answer: SwitchAnswer, keys: string[]): { names: string[] } | { error: string } {
  if (!answer || answer.ok === false || answer.unavailable || answer.error)
    return { error: answer?.error || "Tavro could not change that plugin." };
  return { names: Array.isArray(answer.names) ? answer.names.map(String) : keys };
}
