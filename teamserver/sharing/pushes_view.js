// The team's pushes as one device sees them. For each item: installed (this
// version is on the device), installedVersion (an older version is), conflict
// (the device has an item of its own under that name, which sharing never
// overwrites), duplicate (the same item from another member's push is on the
// device already).
//
// Asked with `since` (the version the device holds), the answer holds only
// what changed after it, in pages: the pushes whose items or own fields
// changed, with the changed items, and what was removed; `next` asks for the
// following page, and the last page's `version` is the one to hold.
import { refuse } from "../core/refusal.js";
import { text } from "../core/validate.js";
import { memberOf } from "../teams/store.js";
import { currentVersion } from "./versions.js";

const PAGE = 200;
const MAX_PAGE = 1000;

// "agent:Writer,skill:Summaries": the device's own items, by type and name.
function localNames(query) {
  const names = new Set();
  for (const entry of String(query.local ?? "").split(",")) if (entry.includes(":")) names.add(entry.trim().toLowerCase());
  return names;
}

const nameKey = (row) => `${row.item_type}:${row.name}`.toLowerCase();
const installKey = (pushId, itemKey) => `${pushId}\n${itemKey}`;

async function teamPushes(db, teamId) {
  return db.all(
    `SELECT p.id AS push_id, p.pinned, p.owner_user_id, p.name AS push_name, p.note, p.created_at, p.updated_at, p.seq,
       u.name AS owner_name, u.email AS owner_email
     FROM pushes p JOIN users u ON u.id = p.owner_user_id WHERE p.team_id = ? ORDER BY p.created_at, p.id`,
    [teamId],
  );
}

const ITEM_COLUMNS = "i.push_id, i.item_key, i.item_type, i.name, i.version, i.updated_at, i.seq";

// What this device has of the team: bounded by what is installed on it, not
// by what the team shares.
async function deviceInstalls(db, teamId, userId, deviceId) {
  if (!deviceId) return [];
  return db.all(
    `SELECT s.push_id, s.item_key, s.version, i.item_type, i.name
     FROM installs s JOIN push_items i ON i.push_id = s.push_id AND i.item_key = s.item_key JOIN pushes p ON p.id = s.push_id
     WHERE s.user_id = ? AND s.device_id = ? AND p.team_id = ?`,
    [userId, deviceId, teamId],
  );
}

async function viewOf(context, session, member, query) {
  const deviceId = text(query, "deviceId", { optional: true, max: 200 });
  const heads = await teamPushes(context.db, member.team_id);
  const installs = await deviceInstalls(context.db, member.team_id, session.user.id, deviceId);
  const installed = new Map(installs.map((row) => [installKey(row.push_id, row.item_key), row.version]));
  const installedElsewhere = new Map(installs.map((row) => [nameKey(row), row.push_id]));
  const owners = new Map(heads.map((row) => [row.push_id, row.owner_name || row.owner_email]));
  const local = localNames(query);
  const item = (row) => {
    const version = installed.get(installKey(row.push_id, row.item_key));
    const otherPush = installedElsewhere.get(nameKey(row));
    const duplicate = version === undefined && otherPush !== undefined && otherPush !== row.push_id;
    return {
      itemType: row.item_type,
      itemKey: row.item_key,
      name: row.name,
      version: row.version,
      updatedAt: row.updated_at,
      installed: version === row.version,
      ...(version !== undefined && version < row.version ? { installedVersion: version } : {}),
      conflict: version === undefined && !duplicate && local.has(nameKey(row)),
      duplicate,
      ...(duplicate ? { duplicateName: owners.get(otherPush) } : {}),
    };
  };
  const entry = (head) => ({
    push: { id: head.push_id, pinned: Boolean(head.pinned), name: head.push_name, note: head.note, createdAt: head.created_at, updatedAt: head.updated_at },
    pack: { ownerUserId: head.owner_user_id, ownerName: head.owner_name || head.owner_email },
    items: [],
  });
  return { member, heads, item, entry };
}

// Every push with every item, for callers that ask without a version.
export async function pushView(context, session, teamId, query, member = null) {
  const view = await viewOf(context, session, member ?? (await memberOf(context, session, teamId)), query);
  const rows = await context.db.all(
    `SELECT ${ITEM_COLUMNS} FROM push_items i JOIN pushes p ON p.id = i.push_id WHERE p.team_id = ? ORDER BY p.created_at, p.id, i.item_key`,
    [view.member.team_id],
  );
  const pushes = new Map(view.heads.map((head) => [head.push_id, view.entry(head)]));
  for (const row of rows) pushes.get(row.push_id)?.items.push(view.item(row));
  return { member: view.member, pushes: [...pushes.values()] };
}

// A place in the walk: the range of versions (since, until] and the last
// item answered, which the next page starts after.
const cursorText = (cursor) => Buffer.from(JSON.stringify(cursor)).toString("base64url");

function readCursor(textValue) {
  let cursor;
  try {
    cursor = JSON.parse(Buffer.from(textValue, "base64url").toString("utf8"));
  } catch {
    cursor = null;
  }
  const whole = (n) => Number.isSafeInteger(n) && n >= 0;
  if (!cursor || !whole(cursor.s) || !whole(cursor.u) || cursor.s > cursor.u || (cursor.at !== undefined &&
      !(Array.isArray(cursor.at) && cursor.at.length === 3 && whole(cursor.at[0]) && typeof cursor.at[1] === "string" && typeof cursor.at[2] === "string")))
    refuse(400, "after must be the next value of an earlier answer");
  return cursor;
}

function whole(query, key) {
  if (query[key] === undefined) return null;
  const n = Number(query[key]);
  if (!/^\d+$/.test(String(query[key])) || !Number.isSafeInteger(n)) refuse(400, `${key} must be a whole number`);
  return n;
}

async function changedItems(db, teamId, cursor, limit) {
  const [seq, pushId, itemKey] = cursor.at ?? [cursor.s, "", ""];
  return db.all(
    `SELECT ${ITEM_COLUMNS} FROM push_items i JOIN pushes p ON p.id = i.push_id
     WHERE p.team_id = ? AND i.seq <= ? AND i.seq > ?
       AND (i.seq > ? OR (i.seq = ? AND (i.push_id > ? OR (i.push_id = ? AND i.item_key > ?))))
     ORDER BY i.seq, i.push_id, i.item_key LIMIT ?`,
    [teamId, cursor.u, cursor.s, seq, seq, pushId, pushId, itemKey, limit + 1],
  );
}

async function removals(db, teamId, cursor) {
  if (cursor.s === 0) return [];
  const rows = await db.all(
    "SELECT push_id, item_key FROM push_removals WHERE team_id = ? AND seq > ? AND seq <= ? ORDER BY seq, push_id, item_key",
    [teamId, cursor.s, cursor.u],
  );
  return rows.map((row) => ({ pushId: row.push_id, itemKey: row.item_key === "" ? null : row.item_key }));
}

// The version is read before the pushes, so that every push holding an item
// of the range is among them.
async function versionFirst(context, session, teamId, query) {
  const member = await memberOf(context, session, teamId);
  const latest = await currentVersion(context.db, member.team_id);
  return { latest, view: await viewOf(context, session, member, query) };
}

export async function pushesPage(context, session, teamId, query) {
  const { latest, view } = await versionFirst(context, session, teamId, query);
  const teamIdReal = view.member.team_id;
  const limit = Math.min(whole(query, "limit") ?? PAGE, MAX_PAGE) || PAGE;
  let cursor;
  if (query.after !== undefined) cursor = readCursor(String(query.after));
  else {
    const since = whole(query, "since") ?? 0;
    // A version this team never reached (a database put back from a copy)
    // is answered from the start.
    cursor = { s: since > latest ? 0 : since, u: latest };
  }
  const rows = await changedItems(context.db, teamIdReal, cursor, limit);
  const more = rows.length > limit;
  const page = rows.slice(0, limit);
  const first = cursor.at === undefined;
  const shown = new Set(page.map((row) => row.push_id));
  const pushes = [];
  for (const head of view.heads) {
    const changedHead = first && head.seq > cursor.s && head.seq <= cursor.u;
    if (!shown.has(head.push_id) && !changedHead) continue;
    const entry = view.entry(head);
    entry.items = page.filter((row) => row.push_id === head.push_id).map(view.item);
    pushes.push(entry);
  }
  let next = null;
  let removed = [];
  if (more) {
    const last = page[page.length - 1];
    next = cursorText({ s: cursor.s, u: cursor.u, at: [last.seq, last.push_id, last.item_key] });
  } else {
    removed = await removals(context.db, teamIdReal, cursor);
    // What changed while the pages were walked follows as one more range.
    const now = await currentVersion(context.db, teamIdReal);
    if (now > cursor.u) next = cursorText({ s: cursor.u, u: now });
  }
  return { teamId: teamIdReal, version: cursor.u, full: cursor.s === 0 && first, pushes, removed, next };
}

export async function pushesList({ session, params, query }, context) {
  if (query.since !== undefined || query.after !== undefined) return pushesPage(context, session, params.teamId, query);
  const member = await memberOf(context, session, params.teamId);
  const version = await currentVersion(context.db, member.team_id);
  const { pushes } = await pushView(context, session, params.teamId, query, member);
  return { teamId: member.team_id, version, pushes };
}

// How far this device is behind what teammates share.
export async function brainStatus({ session, params, query }, context) {
  const { pushes } = await pushView(context, session, params.teamId, query);
  const items = pushes.filter((entry) => entry.pack.ownerUserId !== session.user.id).flatMap((entry) => entry.items);
  const behind = items.filter((item) => !item.installed && !item.duplicate && !item.conflict).length;
  return { upToDate: behind === 0, total: items.length, behind };
}
