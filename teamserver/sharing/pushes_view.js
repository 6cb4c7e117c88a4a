// The team's pushes as one device sees them. For each item: installed (this
// version is on the device), installedVersion (an older version is), conflict
// (the device has an item of its own under that name, which sharing never
// overwrites), duplicate (the same item from another member's push is on the
// device already).
import { text } from "../core/validate.js";
import { memberOf } from "../teams/store.js";

// "agent:Writer,skill:Summaries": the device's own items, by type and name.
function localNames(query) {
  const names = new Set();
  for (const entry of String(query.local ?? "").split(",")) if (entry.includes(":")) names.add(entry.trim().toLowerCase());
  return names;
}

async function teamItems(db, teamId) {
  return db.all(
    `SELECT p.id AS push_id, p.pinned, p.owner_user_id, p.name AS push_name, p.note, p.updated_at AS push_updated_at,
       u.name AS owner_name, u.email AS owner_email,
       i.item_key, i.item_type, i.name, i.version, i.updated_at
     FROM pushes p JOIN users u ON u.id = p.owner_user_id LEFT JOIN push_items i ON i.push_id = p.id
     WHERE p.team_id = ? ORDER BY p.created_at, p.id, i.item_key`,
    [teamId],
  );
}

async function deviceInstalls(db, userId, deviceId) {
  if (!deviceId) return [];
  return db.all("SELECT push_id, item_key, version FROM installs WHERE user_id = ? AND device_id = ?", [userId, deviceId]);
}

export async function pushView(context, session, teamId, query) {
  const member = await memberOf(context, session, teamId);
  const deviceId = text(query, "deviceId", { optional: true, max: 200 });
  const rows = await teamItems(context.db, member.team_id);
  const installs = await deviceInstalls(context.db, session.user.id, deviceId);
  const installed = new Map(installs.map((row) => [`${row.push_id}\n${row.item_key}`, row.version]));
  const ownerOfPush = new Map(rows.map((row) => [row.push_id, row.owner_name || row.owner_email]));
  const installedElsewhere = new Map();
  for (const row of rows)
    if (row.item_key && installed.has(`${row.push_id}\n${row.item_key}`))
      installedElsewhere.set(`${row.item_type}:${row.name}`.toLowerCase(), row.push_id);
  const local = localNames(query);
  const pushes = new Map();
  for (const row of rows) {
    if (!pushes.has(row.push_id))
      pushes.set(row.push_id, {
        push: { id: row.push_id, pinned: Boolean(row.pinned), name: row.push_name, note: row.note, updatedAt: row.push_updated_at },
        pack: { ownerUserId: row.owner_user_id, ownerName: row.owner_name || row.owner_email },
        items: [],
      });
    if (!row.item_key) continue;
    const version = installed.get(`${row.push_id}\n${row.item_key}`);
    const nameKey = `${row.item_type}:${row.name}`.toLowerCase();
    const otherPush = installedElsewhere.get(nameKey);
    const duplicate = version === undefined && otherPush !== undefined && otherPush !== row.push_id;
    pushes.get(row.push_id).items.push({
      itemType: row.item_type,
      itemKey: row.item_key,
      name: row.name,
      version: row.version,
      updatedAt: row.updated_at,
      installed: version === row.version,
      ...(version !== undefined && version < row.version ? { installedVersion: version } : {}),
      conflict: version === undefined && !duplicate && local.has(nameKey),
      duplicate,
      ...(duplicate ? { duplicateName: ownerOfPush.get(otherPush) } : {}),
    });
  }
  return { member, pushes: [...pushes.values()] };
}

export async function pushesList({ session, params, query }, context) {
  const { pushes } = await pushView(context, session, params.teamId, query);
  return { pushes };
}

// How far this device is behind what teammates share.
export async function brainStatus({ session, params, query }, context) {
  const { pushes } = await pushView(context, session, params.teamId, query);
  const items = pushes.filter((entry) => entry.pack.ownerUserId !== session.user.id).flatMap((entry) => entry.items);
  const behind = items.filter((item) => !item.installed && !item.duplicate && !item.conflict).length;
  return { upToDate: behind === 0, total: items.length, behind };
}
