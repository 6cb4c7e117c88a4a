// Shared entities stay current: what this computer shared of an entity is
// remembered by the digest of its content, and whenever that changes (new
// memories about it, or ones that went) the entity is sent again, so the
// team server keeps a new version of it. Only this computer's own shares
// are refreshed from here, and nothing is sent in local mode.
import { createHash } from "node:crypto";
import { getSetting, setSetting } from "../core/settings.js";
import { isLocalOnly } from "../core/storage_mode.js";
import { localItem } from "./local_setup.js";
import { request, teamPath } from "./team_call.js";

const SENT_SETTING = "teams.entitySharesSent";
export const ENTITY_REFRESH_MS = 10 * 60 * 1000;

const digest = (item) => createHash("sha256").update(JSON.stringify(item.content)).digest("hex");
const recordKey = (teamId, itemKey) => `${teamId} ${itemKey}`;

// After a share the team server took: the entities it added are remembered
// with what was sent, the removed ones forgotten.
export function rememberEntityShares(db, teamId, added, removed) {
  if (!teamId) return;
  const sent = getSetting(db, SENT_SETTING) ?? {};
  for (const item of added) if (item.itemType === "entity") sent[recordKey(teamId, item.itemKey)] = digest(item);
  for (const key of removed) delete sent[recordKey(teamId, key)];
  setSetting(db, SENT_SETTING, sent);
}

// Sends every remembered entity whose content changed; answers how many.
export async function refreshEntityShares(context) {
  const { db } = context;
  if (isLocalOnly(db)) return 0;
  const sent = getSetting(db, SENT_SETTING) ?? {};
  const byTeam = new Map();
  for (const [record, was] of Object.entries(sent)) {
    const [teamId, itemKey] = record.split(" ");
    const item = localItem(db, [], itemKey);
    if (!item || digest(item) === was) continue;
    byTeam.set(teamId, [...(byTeam.get(teamId) ?? []), item]);
  }
  let refreshed = 0;
  for (const [teamId, items] of byTeam) {
    const answer = await request(context, "POST", `${teamPath(teamId)}/share`, { body: { add: items, remove: [] } });
    const refused = new Set((answer.refused ?? []).map((entry) => entry.itemKey));
    rememberEntityShares(db, teamId, items.filter((item) => !refused.has(item.itemKey)), []);
    refreshed += answer.changed ?? 0;
  }
  return refreshed;
}

const timers = new WeakMap();

export function startEntityRefresh(context) {
  if (timers.has(context.db)) return;
  const timer = setInterval(() => void refreshEntityShares(context).catch(() => {}), context.entityRefreshMs ?? ENTITY_REFRESH_MS);
  timer.unref();
  timers.set(context.db, timer);
}
