// Account records, and the step that every proof of an address goes through.
import { timingSafeEqual } from "node:crypto";
import { newId, tokenHash } from "../core/ids.js";
import { recordAudit } from "../audit/record.js";
import { createTeam } from "../teams/store.js";
import { openSession } from "./sessions.js";

export const userOf = (row) => ({ id: row.id, email: row.email, name: row.name, emailVerified: Boolean(row.email_verified) });

export const findUser = (db, address) => db.get("SELECT * FROM users WHERE email = ?", [address]);

export async function newUser(context, { address, name, verified = false, googleSubject = null }) {
  const user = { id: newId(), email: address, name: name ?? "" };
  const added = await context.db.run(
    `INSERT INTO users (id, email, name, email_verified, google_subject, created_at)
     VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (email) DO NOTHING`,
    [user.id, address, user.name, verified ? 1 : 0, googleSubject, context.now()],
  );
  if (added.changes !== 1) return null;
  await recordAudit(context.db, { action: "member.signed_up", actor: user, targetType: "account", targetLabel: address }, context.now());
  return findUser(context.db, address);
}

export async function signedIn(context, row, how) {
  const session = await openSession(context.db, row.id, { now: context.now(), sessionDays: context.config.sessionDays });
  await recordAudit(context.db, { action: "credential.issued", actor: userOf(row), targetType: "session", detail: { how } }, context.now());
  return { token: session.token, expiresAt: session.expiresAt, user: userOf(row) };
}

function pendingOf(row, pendingToken) {
  if (!row.pending_signup || typeof pendingToken !== "string" || pendingToken === "") return null;
  let pending;
  try {
    pending = JSON.parse(row.pending_signup);
  } catch {
    return null;
  }
  const given = Buffer.from(tokenHash(pendingToken));
  const kept = Buffer.from(String(pending.tokenHash ?? ""));
  return given.length === kept.length && timingSafeEqual(given, kept) ? pending : null;
}

// The address of the account is proven (a code mailed to it, or Google).
// The first proof makes the account its prover's: whatever someone set up
// before it, without owning the address, ends here. Every session opened
// before is revoked and a password set before is cleared, unless the
// proof carries the pending token that the sign-up which set it answered.
// Answers the account row as it is now.
export async function proveAddress(context, row, { pendingToken = null, how } = {}) {
  if (row.email_verified) return row;
  const { db } = context;
  const now = context.now();
  const pending = pendingOf(row, pendingToken);
  const proven = await db.transaction(async (tx) => {
    const changed = await tx.run(
      "UPDATE users SET email_verified = 1, password_hash = ?, name = ?, pending_signup = NULL WHERE id = ? AND email_verified = 0",
      [pending?.passwordHash ?? null, pending?.name || row.name, row.id],
    );
    if (changed.changes !== 1) return false;
    await tx.run("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL", [now, row.id]);
    await recordAudit(tx, { action: "member.verified", actor: userOf(row), targetType: "account", targetLabel: row.email, detail: { how } }, now);
    return true;
  });
  const fresh = await findUser(db, row.email);
  if (proven && pending?.teamName) await createTeam(context, userOf(fresh), pending.teamName);
  return fresh;
}
