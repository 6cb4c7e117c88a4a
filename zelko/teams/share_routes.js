// Sharing with a team: what this machine could share, and changes to what
// the user shares, always sent to the team server as additions and removals:
// the page's own, or worked out from whole lists against the user's push as
// the team server holds it at that moment; when it cannot be read, nothing
// is sent.
import { deviceId } from "../account/device.js";
import { isLocalOnly, localOnlyText } from "../core/storage_mode.js";
import { secretCategories } from "../../data/secret_rule.mjs";
import { buckets, describe, entityCandidates, localItem, setupItems, shareableItem } from "./local_setup.js";
import { myUserId, request, teamAnswer, teamPath } from "./team_call.js";
import { teamPushes } from "./team_pushes.js";
import { rememberEntityShares, startEntityRefresh } from "./entity_refresh.js";

// The user's active team, which a share without a team id goes to.
async function activeTeam(context) {
  return (await request(context, "GET", "/v1/teams").catch(() => null))?.activeTeamId ?? null;
}

// Selection list, the item type it holds and the prefix of its keys.
const FIELDS = [
  ["agents", "agent"],
  ["skills", "skill"],
  ["commands", "command"],
  ["includeMcp", "mcp"],
  ["entities", "entity"],
  ["buckets", "memory"],
];

const hasKey = (current, key) => [...current.values()].some((keys) => keys.includes(key));
const keyOf = (type, key) => (key.startsWith(`${type}:`) ? key : `${type}:${key}`);
const texts = (list) => (Array.isArray(list) ? list.filter((key) => typeof key === "string" && key !== "") : null);

// The keys the user shares with the team now, by item type.
async function sharedNow(context, teamId) {
  const pushes = await teamPushes(context, teamId);
  const me = await myUserId(context);
  const own = (pushes ?? []).find((entry) => entry.pack?.ownerUserId === me);
  const byType = new Map();
  for (const item of own?.items ?? []) byType.set(item.itemType, [...(byType.get(item.itemType) ?? []), item.itemKey]);
  return byType;
}

// Additions and removals. `changes`, when given, says exactly what is added
// and removed per selection list, so a list read before another computer
// shared more cannot take that away. Without it, a list of the selection
// names everything of its type that stays shared, and a list that is absent
// changes nothing of its type. Entity changes, when given, say exactly what
// changes for entities.
export function shareChanges(selection, entityChanges, current, changes = null) {
  const add = [];
  const remove = [];
  if (changes && typeof changes === "object") {
    for (const [field, type] of FIELDS) {
      const change = type === "entity" && entityChanges && typeof entityChanges === "object" ? entityChanges : changes[field];
      add.push(...(texts(change?.add) ?? []).map((key) => keyOf(type, key)));
      remove.push(...(texts(change?.remove) ?? []).map((key) => keyOf(type, key)));
    }
    return { add: [...new Set(add)], remove: [...new Set(remove)].filter((key) => !add.includes(key)) };
  }
  for (const [field, type] of FIELDS) {
    if (type === "entity" && entityChanges && typeof entityChanges === "object") {
      add.push(...(texts(entityChanges.add) ?? []).map((key) => keyOf(type, key)));
      remove.push(...(texts(entityChanges.remove) ?? []).map((key) => keyOf(type, key)));
      continue;
    }
    const wanted = texts(selection?.[field]);
    if (wanted === null) continue;
    const keys = new Set(wanted.map((key) => keyOf(type, key)));
    add.push(...keys);
    remove.push(...(current.get(type) ?? []).filter((key) => !keys.has(key)));
  }
  return { add: [...new Set(add)], remove: [...new Set(remove)].filter((key) => !add.includes(key)) };
}

async function sendShare(context, teamId, { add, remove, name, note, selection }) {
  const setup = await setupItems(context);
  const items = [];
  const missing = [];
  for (const key of add) {
    const item = localItem(context.db, setup, key);
    if (item) items.push(item);
    else missing.push(key);
  }
  const answer = await request(context, "POST", `${teamPath(teamId)}/share`, {
    body: { name: name ?? undefined, note: note ?? undefined, selection: selection ?? undefined, add: items, remove },
  });
  const refused = new Set((answer.refused ?? []).map((entry) => entry.itemKey));
  rememberEntityShares(context.db, teamId ?? (await activeTeam(context)), items.filter((item) => !refused.has(item.itemKey)), remove);
  startEntityRefresh(context);
  return { answer: { ...answer, notShared: missing }, items };
}

// An entity shared before any memory is linked to it reaches the team as a
// name only; the page says so rather than promising memories.
const memoryless = (item) => item.itemType === "entity" && item.content.memories.length === 0;

// Nothing new is shared in local mode, and what stays shared is not sent
// again; taking a share back is always possible.
const LOCAL_SHARE_TEXT = localOnlyText("share with a team");

async function share(params, context) {
  const current = await sharedNow(context, params.teamId);
  const changes = shareChanges(params.selection, params.entityChanges, current, params.changes);
  if (isLocalOnly(context.db)) {
    if (changes.add.some((key) => !hasKey(current, key))) return { ok: false, error: LOCAL_SHARE_TEXT };
    changes.add = [];
  }
  const { answer } = await sendShare(context, params.teamId, { ...changes, name: params.name, note: params.note, selection: params.selection });
  return answer;
}

async function entityShareSet(params, context) {
  const list = Array.isArray(params.entityIds) ? params.entityIds : [];
  const keys = list.map((id) => {
    if (typeof id === "string") return id;
    return context.db.prepare("SELECT canonical_key FROM entities WHERE id = ?").pluck().get(id) ?? null;
  }).filter(Boolean).map((key) => keyOf("entity", key));
  const shared = params.shared !== false;
  if (shared && keys.length > 0 && isLocalOnly(context.db)) return { ok: false, error: LOCAL_SHARE_TEXT };
  const { answer, items } = await sendShare(context, params.teamId, { add: shared ? keys : [], remove: shared ? [] : keys });
  return { ...answer, pending: items.length > 0 && items.every(memoryless) };
}

async function summary(context) {
  const setup = await setupItems(context);
  const count = (type) => setup.filter((item) => item.type === type).length;
  const held = setup.filter((item) => item.type !== "mcp" && shareableItem(item) === null);
  // The knowledge the buckets offer: a team's own, brought here, is not the user's to share.
  const companyFacts = buckets(context.db).reduce((sum, bucket) => sum + bucket.facts, 0);
  return {
    agents: count("agent"),
    skills: count("skill"),
    commands: count("command"),
    mcpServers: count("mcp"),
    companyFacts,
    secretsExcludedItems: held.map((item) => ({ title: item.name, categories: secretCategories(item.content) })),
  };
}

async function skillCandidates(context) {
  const setup = await setupItems(context);
  return {
    skills: setup.filter((item) => item.type === "skill" && secretCategories(item.content).length === 0)
      .map((item) => ({ key: item.name, name: item.name, description: describe(item) })),
  };
}

export const routes = {
  team_brain_summary: (_params, context) => summary(context),
  team_brain_buckets: (_params, context) => ({ buckets: buckets(context.db) }),
  team_skill_candidates: (_params, context) => skillCandidates(context),
  team_entity_candidates: (_params, context) => ({ entities: entityCandidates(context.db) }),
  team_brain_status: (params, context) =>
    teamAnswer(() => request(context, "GET", `${teamPath(params?.teamId)}/brain/status`, { query: { deviceId: deviceId(context) } })),
  team_brain_share: (params, context) => teamAnswer(() => share(params ?? {}, context)),
  entity_team_share_set: (params, context) => teamAnswer(() => entityShareSet(params ?? {}, context)),
};
