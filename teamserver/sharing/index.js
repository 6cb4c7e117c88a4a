// Sharing with a team: each member's push (the setup items they share, with
// a version per item), changed by additions and removals; the pushes as one
// device sees them (installed, update, conflict, duplicate); installing and
// taking off items; and deleting a push.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { text, list } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { memberOf } from "../teams/store.js";
import { secretCategories } from "../../data/secret_rule.mjs";
import { migrations } from "./migrations.js";
import { pushesList, brainStatus } from "./pushes_view.js";
import { forgetRemoval, nextVersion, recordRemoval, touchSameNamed } from "./versions.js";

const V = "verified";
export const ITEM_TYPES = ["agent", "skill", "command", "mcp", "entity", "memory"];
const MAX_CONTENT = 256 * 1024;

function readItem(raw, index) {
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) refuse(400, `add[${index}] must be an object`);
  const itemType = text(raw, "itemType", { max: 20 });
  if (!ITEM_TYPES.includes(itemType)) refuse(400, `add[${index}].itemType must be one of ${ITEM_TYPES.join(", ")}`);
  const content = JSON.stringify(raw.content ?? null);
  if (content.length > MAX_CONTENT) refuse(413, `add[${index}].content is too large`);
  return {
    itemType,
    itemKey: text(raw, "itemKey", { max: 300 }),
    name: text(raw, "name", { max: 300 }),
    content,
    // The key is checked as plain text: a member named "itemKey" is no hint of a secret.
    categories: [...new Set([...secretCategories({ name: raw.name, content: raw.content ?? null }), ...secretCategories(raw.itemKey)])].sort(),
  };
}

// The push's own name, note and selection reach the team as they are, so a
// secret in any of them refuses the whole share.
function refuseSecretsIn(body) {
  for (const key of ["name", "note", "selection"]) {
    const categories = secretCategories(body[key] ?? null);
    if (categories.length > 0) refuse(400, `${key} looks like it holds a secret (${categories.join(", ")}): take it out and share again`);
  }
}

// A refused item's name goes to the audit log only when it is not itself the secret.
const loggedName = (item) => (secretCategories(item.name).length > 0 ? "(name withheld)" : item.name);

async function ownPush(tx, member, session, fields, now, seq) {
  await tx.run(
    `INSERT INTO pushes (id, team_id, owner_user_id, created_at, updated_at, seq) VALUES (?, ?, ?, ?, ?, ?)
     ON CONFLICT (team_id, owner_user_id) DO NOTHING`,
    [newId(), member.team_id, session.user.id, now, now, seq],
  );
  const push = await tx.get("SELECT id FROM pushes WHERE team_id = ? AND owner_user_id = ?", [member.team_id, session.user.id]);
  await tx.run(
    `UPDATE pushes SET updated_at = ?, seq = ?, name = COALESCE(?, name), note = COALESCE(?, note), selection = COALESCE(?, selection) WHERE id = ?`,
    [now, seq, fields.name, fields.note, fields.selection, push.id],
  );
  return push.id;
}

async function putItem(tx, teamId, pushId, item, now, seq) {
  const old = await tx.get("SELECT version, content, name FROM push_items WHERE push_id = ? AND item_key = ?", [pushId, item.itemKey]);
  if (!old) {
    await tx.run(
      "INSERT INTO push_items (push_id, item_key, item_type, name, version, content, updated_at, seq) VALUES (?, ?, ?, ?, 1, ?, ?, ?)",
      [pushId, item.itemKey, item.itemType, item.name, item.content, now, seq],
    );
    await forgetRemoval(tx, teamId, pushId, item.itemKey);
    return true;
  }
  if (old.content === item.content && old.name === item.name) return false;
  await tx.run(
    "UPDATE push_items SET item_type = ?, name = ?, content = ?, version = version + 1, updated_at = ?, seq = ? WHERE push_id = ? AND item_key = ?",
    [item.itemType, item.name, item.content, now, seq, pushId, item.itemKey],
  );
  return true;
}

async function share({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId);
  refuseSecretsIn(body);
  const fields = {
    name: text(body, "name", { optional: true, max: 200 }),
    note: text(body, "note", { optional: true, max: 2000 }),
    selection: body.selection === undefined ? null : JSON.stringify(body.selection),
  };
  const items = list(body, "add").map(readItem);
  const removals = list(body, "remove").map((key, i) => text({ [`remove[${i}]`]: key }, `remove[${i}]`, { max: 300 }));
  const refused = items.filter((item) => item.categories.length > 0);
  const accepted = items.filter((item) => item.categories.length === 0);
  const now = context.now();
  const outcome = await context.db.transaction(async (tx) => {
    const seq = await nextVersion(tx, member.team_id);
    const pushId = await ownPush(tx, member, session, fields, now, seq);
    let changed = 0;
    for (const item of accepted) if (await putItem(tx, member.team_id, pushId, item, now, seq)) changed += 1;
    let removed = 0;
    for (const key of removals) {
      const gone = (await tx.run("DELETE FROM push_items WHERE push_id = ? AND item_key = ?", [pushId, key])).changes;
      if (gone > 0) await recordRemoval(tx, member.team_id, pushId, key, seq);
      removed += gone;
    }
    await recordAudit(tx, {
      action: "sharing.brain_published", actor: session.user, teamId: member.team_id, targetType: "push", targetLabel: fields.name ?? member.team_name,
      detail: { changed, removed, refused: refused.length },
    }, now);
    if (refused.length > 0)
      await recordAudit(tx, {
        action: "sharing.secrets_refused", actor: session.user, teamId: member.team_id, targetType: "push", result: "refused",
        detail: { count: refused.length, items: refused.map(loggedName) },
      }, now);
    return { pushId, changed, removed };
  });
  return {
    ...outcome,
    secretsRefused: refused.length,
    refused: refused.map((item) => ({ itemKey: item.itemKey, name: item.name, categories: item.categories })),
  };
}

async function teamPush(context, member, pushId) {
  const push = await context.db.get("SELECT id, owner_user_id FROM pushes WHERE id = ? AND team_id = ?", [pushId, member.team_id]);
  if (!push) refuse(404, "no such push in this team");
  return push;
}

const deviceOf = (source) => text(source, "deviceId", { max: 200 });

async function install(context, session, member, pushId, items, deviceId) {
  const now = context.now();
  await context.db.transaction(async (tx) => {
    await touchSameNamed(tx, member.team_id, items, await nextVersion(tx, member.team_id));
    for (const item of items)
      await tx.run(
        `INSERT INTO installs (user_id, device_id, push_id, item_key, version, installed_at) VALUES (?, ?, ?, ?, ?, ?)
         ON CONFLICT (user_id, device_id, push_id, item_key) DO UPDATE SET version = excluded.version, installed_at = excluded.installed_at`,
        [session.user.id, deviceId, pushId, item.item_key, item.version, now],
      );
    await recordAudit(tx, {
      action: "sharing.push_installed", actor: session.user, teamId: member.team_id, targetType: "push",
      targetLabel: items.map((item) => item.name).join(", "), detail: { count: items.length },
    }, now);
  });
  return items.map((item) => ({
    itemType: item.item_type, itemKey: item.item_key, name: item.name, version: item.version, content: JSON.parse(item.content),
  }));
}

async function itemInstall({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId);
  const push = await teamPush(context, member, params.pushId);
  const deviceId = deviceOf(body);
  const item = await context.db.get("SELECT * FROM push_items WHERE push_id = ? AND item_key = ?", [push.id, params.itemKey]);
  if (!item) refuse(404, "no such item in this push");
  const [installed] = await install(context, session, member, push.id, [item], deviceId);
  return { note: `Added ${item.name}`, item: installed };
}

// One item with its content, for a device that shows it before installing it.
async function itemRead({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId);
  const push = await teamPush(context, member, params.pushId);
  const item = await context.db.get("SELECT * FROM push_items WHERE push_id = ? AND item_key = ?", [push.id, params.itemKey]);
  if (!item) refuse(404, "no such item in this push");
  return {
    item: { itemType: item.item_type, itemKey: item.item_key, name: item.name, version: item.version, content: JSON.parse(item.content) },
    teamId: member.team_id,
  };
}

async function pushInstall({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId);
  const push = await teamPush(context, member, params.pushId);
  const items = await context.db.all("SELECT * FROM push_items WHERE push_id = ? ORDER BY item_key", [push.id]);
  return { items: await install(context, session, member, push.id, items, deviceOf(body)) };
}

async function itemUninstall({ session, params, query }, context) {
  const member = await memberOf(context, session, params.teamId);
  const push = await teamPush(context, member, params.pushId);
  const deviceId = deviceOf(query);
  await context.db.transaction(async (tx) => {
    const done = await tx.run(
      "DELETE FROM installs WHERE user_id = ? AND device_id = ? AND push_id = ? AND item_key = ?",
      [session.user.id, deviceId, push.id, params.itemKey],
    );
    if (done.changes !== 1) refuse(404, "this item is not installed on this device");
    const item = await tx.get("SELECT item_type, name FROM push_items WHERE push_id = ? AND item_key = ?", [push.id, params.itemKey]);
    if (item) await touchSameNamed(tx, member.team_id, [item], await nextVersion(tx, member.team_id));
    await recordAudit(tx, { action: "sharing.push_removed", actor: session.user, teamId: member.team_id, targetType: "push", targetLabel: params.itemKey }, context.now());
  });
  return {};
}

async function pushDelete({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId);
  const push = await teamPush(context, member, params.pushId);
  if (push.owner_user_id !== session.user.id && member.role !== "admin")
    refuse(403, "only the member who shared it or an admin can delete this push");
  await context.db.transaction(async (tx) => {
    await tx.run("DELETE FROM push_removals WHERE team_id = ? AND push_id = ?", [member.team_id, push.id]);
    await recordRemoval(tx, member.team_id, push.id, "", await nextVersion(tx, member.team_id));
    await tx.run("DELETE FROM pushes WHERE id = ?", [push.id]);
    await recordAudit(tx, { action: "sharing.push_deleted", actor: session.user, teamId: member.team_id, targetType: "push" }, context.now());
  });
  return {};
}

async function entityShares({ session }, context) {
  const rows = await context.db.all(
    `SELECT p.team_id, i.item_key FROM push_items i JOIN pushes p ON p.id = i.push_id
     JOIN memberships m ON m.team_id = p.team_id AND m.user_id = p.owner_user_id AND m.status = 'active'
     WHERE p.owner_user_id = ? AND i.item_type = 'entity' ORDER BY p.team_id, i.item_key`,
    [session.user.id],
  );
  return { shares: rows.map((row) => ({ entityId: row.item_key.replace(/^entity:/, ""), teamId: row.team_id })) };
}

export const sharing = {
  migrations,
  routes: [
    { method: "POST", path: "/v1/teams/:teamId/share", auth: V, handler: share, limit: 8 * 1024 * 1024 },
    { method: "GET", path: "/v1/teams/:teamId/pushes", auth: V, handler: pushesList },
    { method: "GET", path: "/v1/teams/:teamId/brain/status", auth: V, handler: brainStatus },
    { method: "DELETE", path: "/v1/teams/:teamId/pushes/:pushId", auth: V, handler: pushDelete },
    { method: "POST", path: "/v1/teams/:teamId/pushes/:pushId/install", auth: V, handler: pushInstall },
    { method: "GET", path: "/v1/teams/:teamId/pushes/:pushId/items/:itemKey", auth: V, handler: itemRead },
    { method: "POST", path: "/v1/teams/:teamId/pushes/:pushId/items/:itemKey/install", auth: V, handler: itemInstall },
    { method: "DELETE", path: "/v1/teams/:teamId/pushes/:pushId/items/:itemKey/install", auth: V, handler: itemUninstall },
    { method: "GET", path: "/v1/me/entity-shares", auth: V, handler: entityShares },
  ],
};
