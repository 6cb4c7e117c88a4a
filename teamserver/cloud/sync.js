// One sync of a device with the cloud copy of its user's memory. Every item
// has a version; a change names the version it was made on. A change on the
// current version is taken; a change on an older one is a conflict, settled
// by the newer change (by its change time, the cloud copy winning a tie) and
// reported either way. The user's sequence number is taken first in the
// transaction, which also serialises two syncs of one user on PostgreSQL, so
// no change is lost between them. The answer carries every item changed since
// the device's cursor, and the new cursor.
import { refuse } from "../core/refusal.js";
import { text } from "../core/validate.js";

const MAX_CHANGES = 1000;
// A computer that keeps its memories to itself neither sends nor receives.
export const SEPARATE = "this computer keeps its memories to itself: choose to share them with your other computers to sync";
const MAX_ITEM = 64 * 1024;

function readChange(raw, index) {
  const where = `changes[${index}]`;
  if (!raw || typeof raw !== "object" || Array.isArray(raw)) refuse(400, `${where} must be an object`);
  const key = text(raw, "key", { max: 300 });
  const baseVersion = raw.baseVersion ?? 0;
  const changedAt = raw.changedAt;
  if (!Number.isSafeInteger(baseVersion) || baseVersion < 0) refuse(400, `${where}.baseVersion must be a whole number`);
  if (!Number.isSafeInteger(changedAt) || changedAt < 0) refuse(400, `${where}.changedAt must be Unix milliseconds`);
  const content = JSON.stringify(raw.content ?? null);
  if (content.length > MAX_ITEM) refuse(413, `${where}.content is too large`);
  return { key, baseVersion, changedAt, content, deleted: raw.deleted === true ? 1 : 0 };
}

export function readSyncRequest(body) {
  const changes = body.changes ?? [];
  if (!Array.isArray(changes)) refuse(400, "changes must be a list");
  if (changes.length > MAX_CHANGES) refuse(413, `a sync takes at most ${MAX_CHANGES} changes`);
  const since = body.since ?? 0;
  if (!Number.isSafeInteger(since) || since < 0) refuse(400, "since must be a whole number");
  return { deviceId: text(body, "deviceId", { max: 200 }), since, changes: changes.map(readChange) };
}

const itemOf = (row) => ({
  key: row.item_key,
  version: row.version,
  content: JSON.parse(row.content),
  deleted: Boolean(row.deleted),
  changedAt: row.changed_at,
});

async function write(tx, userId, change, version, seq, deviceId, exists) {
  if (exists)
    await tx.run(
      "UPDATE cloud_items SET content = ?, deleted = ?, version = ?, changed_at = ?, seq = ?, device_id = ? WHERE user_id = ? AND item_key = ?",
      [change.content, change.deleted, version, change.changedAt, seq, deviceId, userId, change.key],
    );
  else
    await tx.run(
      "INSERT INTO cloud_items (user_id, item_key, content, deleted, version, changed_at, seq, device_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      [userId, change.key, change.content, change.deleted, version, change.changedAt, seq, deviceId],
    );
}

export async function runSync(tx, userId, request, now) {
  await tx.run("INSERT INTO cloud_state (user_id) VALUES (?) ON CONFLICT (user_id) DO NOTHING", [userId]);
  const state = await tx.get("UPDATE cloud_state SET seq = seq + 1, last_sync_at = ? WHERE user_id = ? RETURNING seq", [now, userId]);
  const device = await tx.get("SELECT choice, mode FROM devices WHERE user_id = ? AND device_id = ?", [userId, request.deviceId]);
  if (device?.mode === "local") refuse(409, "the memory is kept on this computer only: switch to cloud mode to sync");
  if (device?.choice === "separate") refuse(409, SEPARATE);
  const seq = state.seq;
  const accepted = [];
  const conflicts = [];
  for (const change of request.changes) {
    const current = await tx.get("SELECT * FROM cloud_items WHERE user_id = ? AND item_key = ?", [userId, change.key]);
    if (!current || current.version === change.baseVersion) {
      const version = (current?.version ?? 0) + 1;
      await write(tx, userId, change, version, seq, request.deviceId, Boolean(current));
      accepted.push({ key: change.key, version });
      continue;
    }
    if (current.content === change.content && current.deleted === change.deleted) {
      accepted.push({ key: change.key, version: current.version });
      continue;
    }
    const yoursIsNewer = change.changedAt > current.changed_at;
    if (yoursIsNewer) {
      await write(tx, userId, change, current.version + 1, seq, request.deviceId, true);
      accepted.push({ key: change.key, version: current.version + 1 });
    }
    conflicts.push({
      key: change.key,
      kept: yoursIsNewer ? "yours" : "cloud",
      baseVersion: change.baseVersion,
      cloudVersion: current.version,
      cloud: itemOf(current),
    });
  }
  const acceptedKeys = new Set(accepted.map((entry) => entry.key));
  const changed = await tx.all("SELECT * FROM cloud_items WHERE user_id = ? AND seq > ? ORDER BY seq, item_key", [userId, request.since]);
  const pulled = changed.filter((row) => !(acceptedKeys.has(row.item_key) && row.seq === seq)).map(itemOf);
  await tx.run("UPDATE devices SET last_sync_at = ?, last_seen_at = ? WHERE user_id = ? AND device_id = ?", [now, now, userId, request.deviceId]);
  return { accepted, conflicts, pulled, cursor: seq };
}
