// What a team's members share, as the page reads the team's pushes: the
// share categories, the user's own selection read back from their push, the
// re-sent selection after a change, and the rows of one category.
import { api } from "../api/apiObject";
import type { Answer } from "../api/commandCall";

export type ShareCategoryKey = "agent" | "skill" | "command" | "mcp" | "entity";
export type SelectionField = "agents" | "skills" | "commands" | "includeMcp" | "entities";
export type ShareCategory = { key: ShareCategoryKey; label: string; field: SelectionField; claudemodeType: string | null };

export const SHARE_CATEGORIES: readonly ShareCategory[] = [
  { key: "agent", label: "Agents", field: "agents", claudemodeType: "agent" },
  { key: "skill", label: "Skills", field: "skills", claudemodeType: "skill" },
  { key: "command", label: "Commands", field: "commands", claudemodeType: "command" },
  { key: "mcp", label: "MCP", field: "includeMcp", claudemodeType: "mcp-config" },
  { key: "entity", label: "Entities", field: "entities", claudemodeType: null },
];

export type PushItem = {
  itemType?: string; itemKey?: string; name?: string; installed?: boolean; installedVersion?: unknown;
  conflict?: boolean; duplicate?: boolean; duplicateName?: string; needsReview?: boolean;
};
export type Push = { push?: { id?: string; pinned?: boolean }; pack?: { ownerUserId?: string }; items?: PushItem[] };
export type Member = { membershipId?: string; userId?: string; name?: string; email?: string; role?: string; status?: string };

export type ShareSelection = Record<SelectionField | "buckets", string[]>;

export const categoryOf = (key: string): ShareCategory => SHARE_CATEGORIES.find((c) => c.key === key) ?? SHARE_CATEGORIES[0];

const withoutPrefix = (key: unknown, prefix: string) => {
  const text = String(key ?? "");
  return text.startsWith(prefix) ? text.slice(prefix.length) : text;
};

export function ownShareSelection(pushes: readonly Push[], currentUserId: string | null): ShareSelection {
  const own = pushes.find((p) => p.pack?.ownerUserId === currentUserId);
  const selection: ShareSelection = { agents: [], skills: [], commands: [], includeMcp: [], entities: [], buckets: [] };
  for (const item of own?.items ?? []) {
    switch (item.itemType) {
      case "memory": selection.buckets.push(withoutPrefix(item.itemKey, "memory:")); break;
      case "entity": selection.entities.push(withoutPrefix(item.itemKey, "entity:")); break;
      case "agent": selection.agents.push(String(item.itemKey)); break;
      case "skill": selection.skills.push(String(item.itemKey)); break;
      case "command": selection.commands.push(String(item.itemKey)); break;
      case "mcp": selection.includeMcp.push(String(item.itemKey)); break;
    }
  }
  return selection;
}

export type ShareChange = {
  teamId: string; pushes: readonly Push[]; currentUserId: string | null; category: ShareCategoryKey;
  add?: string[]; remove?: string[];
};

// The selection as this page read it goes along, with exactly what this
// change adds and removes: only those change, so a list read before another
// computer shared more never takes that away.
export function applyShareChange({ teamId, pushes, currentUserId, category, add = [], remove = [] }: ShareChange): Promise<Answer> {
  const selection = ownShareSelection(pushes, currentUserId);
  const field = categoryOf(category).field;
  const keys = new Set(selection[field]);
  for (const key of add) keys.add(key);
  for (const key of remove) keys.delete(key);
  selection[field] = [...keys];
  const entityChanges = category === "entity" ? { add, remove } : null;
  return api.teamBrainShare({ selection, teamId, name: "Team Brain", entityChanges, changes: { [field]: { add, remove } } });
}

export type LeftOut = { key: string; text: string };

export const keyAfterType = (key: string) => key.replace(/^(agent|skill|command|mcp|entity|memory):/, "");

/** The picked items a share answer says were not shared, each with why. */
export function leftOutOf(answer: Answer, picked: readonly string[]): LeftOut[] {
  if (!answer || typeof answer !== "object") return [];
  const wanted = new Set(picked.map(keyAfterType));
  const left: LeftOut[] = [];
  for (const item of Array.isArray(answer.refused) ? answer.refused : []) {
    const key = keyAfterType(String(item?.itemKey ?? ""));
    if (!wanted.has(key)) continue;
    const categories = Array.isArray(item.categories) && item.categories.length > 0 ? ` (${item.categories.join(", ")})` : "";
    left.push({ key, text: `"${item.name ?? key}" was not shared: it looks like it holds a secret${categories}.` });
  }
  for (const raw of Array.isArray(answer.notShared) ? answer.notShared : []) {
    const key = keyAfterType(String(raw));
    if (wanted.has(key)) left.push({ key, text: `"${key}" was not shared: it is no longer on this machine.` });
  }
  return left;
}

export type SharedItemRow = {
  rowKey: string; pushId: string; itemKey: string; itemType: string; name: string;
  ownerUserId: string | null; ownerLabel: string;
  pinned: boolean; installed: boolean; conflict: boolean; duplicate: boolean; duplicateName: string; updateAvailable: boolean;
  // An MCP server or command that is added only after the user saw what it runs.
  needsReview: boolean;
};

export function sharedItemRows(pushes: readonly Push[], category: string, ownerLabel: (userId: string | null) => string): SharedItemRow[] {
  const rows: SharedItemRow[] = [];
  for (const entry of pushes) {
    const pushId = String(entry.push?.id ?? "");
    const ownerUserId = entry.pack?.ownerUserId ?? null;
    for (const item of entry.items ?? []) {
      if (item.itemType !== category) continue;
      const itemKey = String(item.itemKey ?? "");
      const name = String(item.name ?? itemKey);
      rows.push({
        rowKey: `${pushId}:${itemKey}`, pushId, itemKey, itemType: category, name, ownerUserId, ownerLabel: ownerLabel(ownerUserId),
        pinned: entry.push?.pinned === true, installed: item.installed === true, conflict: item.conflict === true,
        duplicate: item.duplicate === true, duplicateName: item.duplicateName || name,
        updateAvailable: item.installed !== true && item.installedVersion !== undefined && item.installedVersion !== null,
        needsReview: item.needsReview === true,
      });
    }
  }
  return rows;
}

export function ownerLabelIn(members: readonly Member[]): (userId: string | null) => string {
  return (userId) => {
    const member = members.find((m) => userId !== null && m.userId === userId);
    return member?.name || member?.email || "a teammate";
  };
}
