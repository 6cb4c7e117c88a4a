// The browse view's filter, the findings it shows, the plugin items grouped
// by plugin, and the stable positions that keep cards from jumping on reload.
import { type Artifact, type Finding, ITEM_TYPES, findingRows, itemType, isPluginItem, list, scopeLabel } from "./setupModel";

export type Tab = "all" | "export" | string;

export function tabWords(tab: Tab): string {
  return tab === "all" ? "everything" : itemType(tab)?.label ?? tab;
}

export function passesFilter(item: Artifact, tab: Tab, term: string): boolean {
  if (tab !== "all" && item.type !== tab) return false;
  if (!term) return true;
  const text = [item.name, item.description, item.type, itemType(item.type)?.label, scopeLabel(item.scope), item.path]
    .map((part) => part ?? "").join(" ").toLowerCase();
  return text.includes(term);
}

export const artifactName = (a: Artifact | string) => (typeof a === "string" ? a : a.name ?? a.id ?? a.path ?? "");

// Findings about plugin items alone are left out: the user cannot fix those here.
export function shownFindings(findings: Finding[], tab: Tab, term: string, passing: Artifact[]): Finding[] {
  const tabPaths = new Set(passing.map((a) => a.path).filter(Boolean));
  const shown = findings.filter((f) => {
    const artifacts = list(f.artifacts);
    if (artifacts.length > 0 && !artifacts.some((a) => typeof a === "string" || !isPluginItem(a))) return false;
    if (tab !== "all" && !findingRows(f).some((a) => a.path && tabPaths.has(a.path))) return false;
    if (term) {
      const text = [f.summary ?? f.title, f.detail, ...artifacts.map(artifactName)].map((p) => p ?? "").join(" ").toLowerCase();
      if (!text.includes(term)) return false;
    }
    return true;
  });
  return [...shown.filter((f) => f.severity === "warn"), ...shown.filter((f) => f.severity !== "warn")];
}

export function groupsByType(items: Artifact[]): { type: string; items: Artifact[] }[] {
  return ITEM_TYPES.map(({ type }) => ({ type, items: items.filter((a) => a.type === type) })).filter((g) => g.items.length > 0);
}

export function pluginOf(item: Artifact): string {
  return (item.scope ?? "").slice("plugin:".length).split("/")[0] || "unknown";
}

export function pluginGroups(items: Artifact[]): { plugin: string; items: Artifact[] }[] {
  const groups = new Map<string, Artifact[]>();
  for (const item of items) groups.set(pluginOf(item), [...(groups.get(pluginOf(item)) ?? []), item]);
  return [...groups].map(([plugin, members]) => ({ plugin, items: members })).sort((a, b) => b.items.length - a.items.length);
}

// Gives each key met for the first time the next position; known keys keep theirs.
export function withPositions(positions: ReadonlyMap<string, number>, keys: string[]): Map<string, number> {
  const next = new Map(positions);
  for (const key of keys) if (!next.has(key)) next.set(key, next.size);
  return next;
}

export function byPosition<T>(items: T[], keyOf: (item: T) => string, positions: ReadonlyMap<string, number>): T[] {
  return items
    .map((item, index) => ({ item, index, at: positions.get(keyOf(item)) ?? Number.MAX_SAFE_INTEGER }))
    .sort((a, b) => a.at - b.at || a.index - b.index)
    .map(({ item }) => item);
}
