// Rate limits on what can be guessed or abused (codes sent, codes tried,
// passwords tried, support messages). Attempts are rows in the database, so
// several servers in front of one PostgreSQL share the count.
//
// An attempt is counted before the secret is checked, and the count and the
// new row are one step: a burst of concurrent guesses cannot all read the
// count before any of them has written its row.
import { refuse } from "./refusal.js";

export const LIMITS = {
  codeSend: { count: 5, windowMs: 60 * 60 * 1000 },
  codeSendFromAddress: { count: 100, windowMs: 60 * 60 * 1000 },
  // Per account and client address, so a guesser elsewhere does not lock the owner out.
  codeTry: { count: 10, windowMs: 15 * 60 * 1000 },
  // Per account across every client, so guessing from many addresses stays
  // bounded too; a new code mailed to the owner starts this count again.
  codeTryAccount: { count: 50, windowMs: 15 * 60 * 1000 },
  // Per account and client address; the owner, locked out of passwords only
  // by guessing from many addresses, still signs in by e-mailed code.
  passwordTry: { count: 10, windowMs: 15 * 60 * 1000 },
  passwordTryAccount: { count: 100, windowMs: 15 * 60 * 1000 },
  passwordTryFromAddress: { count: 50, windowMs: 15 * 60 * 1000 },
  support: { count: 10, windowMs: 60 * 60 * 1000 },
  // The messages that follow handed-over chats, per client address.
  supportFollowUp: { count: 30, windowMs: 60 * 60 * 1000 },
  // LinkedIn reads per account: each spends the one member token's LinkedIn quota.
  linkedinPosts: { count: 20, windowMs: 60 * 60 * 1000 },
  // AI apps registering themselves for a sign-in, per client address.
  clientRegister: { count: 20, windowMs: 60 * 60 * 1000 },
};

// One lock per counted subject on PostgreSQL, held until the transaction
// ends; on SQLite the transaction itself runs alone.
async function lockSubject(tx, kind, key) {
  if (tx.engine === "postgres") await tx.get("SELECT pg_advisory_xact_lock(hashtextextended(CAST(? AS TEXT), 0)) AS locked", [`${kind}:${key}`]);
}

async function countIn(tx, kind, key, now) {
  const row = await tx.get("SELECT COUNT(*) AS n FROM rate_events WHERE kind = ? AND subject = ? AND at > ?", [
    kind,
    key,
    now - LIMITS[kind].windowMs,
  ]);
  return Number(row.n);
}

// Counts one attempt of each [kind, key] pair, or refuses with 429 when any
// of them has used up its window; a refused attempt counts for none of them.
export async function takeAttempt(db, pairs, now) {
  const allowed = await db.transaction(async (tx) => {
    // Always in one order, so two requests over the same subjects cannot wait on each other.
    const ordered = [...pairs].sort(([a, x], [b, y]) => (`${a}:${x}` < `${b}:${y}` ? -1 : 1));
    for (const [kind, key] of ordered) await lockSubject(tx, kind, key);
    for (const [kind, key] of pairs) if ((await countIn(tx, kind, key, now)) >= LIMITS[kind].count) return false;
    for (const [kind, key] of pairs) {
      // Attempts older than their window no longer count, so they are dropped here.
      await tx.run("DELETE FROM rate_events WHERE kind = ? AND subject = ? AND at <= ?", [kind, key, now - LIMITS[kind].windowMs]);
      await tx.run("INSERT INTO rate_events (kind, subject, at) VALUES (?, ?, ?)", [kind, key, now]);
    }
    return true;
  });
  if (!allowed) refuse(429, "too many attempts, try again later");
}

export async function clearAttempts(db, kind, key) {
  await db.run("DELETE FROM rate_events WHERE kind = ? AND subject = ?", [kind, key]);
}
