// The forwarding addresses and the mail held for them.
import { randomBytes } from "node:crypto";
import { newId } from "../core/ids.js";

const DAY_MS = 24 * 60 * 60 * 1000;

export const addressText = (row, domain) => `${row.local_part}@${domain}`;

export const addressOf = (db, userId) => db.get("SELECT * FROM mail_addresses WHERE user_id = ?", [userId]);

export const addressByLocalPart = (db, localPart) => db.get("SELECT * FROM mail_addresses WHERE local_part = ?", [localPart]);

// A new address for the user, or the same address moved to another device's key.
export async function keepAddress(db, userId, { publicKey, keyId }, now) {
  const found = await addressOf(db, userId);
  if (found) {
    await db.run("UPDATE mail_addresses SET public_key = ?, key_id = ? WHERE user_id = ?", [publicKey, keyId, userId]);
    return { ...found, public_key: publicKey, key_id: keyId };
  }
  const localPart = `fwd-${randomBytes(12).toString("hex")}`;
  await db.run("INSERT INTO mail_addresses (user_id, local_part, public_key, key_id, created_at) VALUES (?, ?, ?, ?, ?)",
    [userId, localPart, publicKey, keyId, now]);
  return addressOf(db, userId);
}

export async function forgetAddress(db, userId) {
  return db.transaction(async (tx) => {
    const { changes } = await tx.run("DELETE FROM mail_held WHERE user_id = ?", [userId]);
    const removed = await tx.run("DELETE FROM mail_addresses WHERE user_id = ?", [userId]);
    return { deleted: removed.changes > 0, messagesDeleted: changes };
  });
}

export const keepConfirmation = (db, userId, confirmation) =>
  db.run("UPDATE mail_addresses SET confirmation = ? WHERE user_id = ?", [JSON.stringify(confirmation), userId]);

export async function hold(db, row, sealed, now) {
  await db.transaction(async (tx) => {
    await tx.run("INSERT INTO mail_held (id, user_id, key_id, received_at, sealed) VALUES (?, ?, ?, ?, ?)",
      [newId(), row.user_id, row.key_id, now, JSON.stringify(sealed)]);
    await tx.run("UPDATE mail_addresses SET forwarding_active = 1 WHERE user_id = ?", [row.user_id]);
  });
}

export async function heldCount(db, userId, keyId = null) {
  const counted = keyId === null
    ? await db.get("SELECT COUNT(*) AS n FROM mail_held WHERE user_id = ?", [userId])
    : await db.get("SELECT COUNT(*) AS n FROM mail_held WHERE user_id = ? AND key_id = ?", [userId, keyId]);
  return Number(counted.n);
}

// The oldest held mail sealed to the key keyId: at most limit messages and,
// past the first, maxChars of sealed text, so one answer stays bounded.
export async function heldFor(db, userId, keyId, { limit, maxChars }) {
  const rows = await db.all(
    "SELECT id, received_at, sealed FROM mail_held WHERE user_id = ? AND key_id = ? ORDER BY received_at, id LIMIT ?",
    [userId, keyId, limit],
  );
  const messages = [];
  let chars = 0;
  for (const row of rows) {
    chars += row.sealed.length;
    if (messages.length > 0 && chars > maxChars) break;
    messages.push({ id: row.id, receivedAt: Number(row.received_at), sealed: JSON.parse(row.sealed) });
  }
  return messages;
}

export async function release(db, userId, ids) {
  return db.transaction(async (tx) => {
    let deleted = 0;
    for (const id of ids) deleted += (await tx.run("DELETE FROM mail_held WHERE user_id = ? AND id = ?", [userId, id])).changes;
    return deleted;
  });
}

// Mail nobody collected within the retention is deleted.
export const dropExpired = (db, retentionDays, now) =>
  db.run("DELETE FROM mail_held WHERE received_at < ?", [now - retentionDays * DAY_MS]);
