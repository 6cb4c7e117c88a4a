// Rate limits on what can be guessed or abused (codes sent, codes tried,
// passwords tried, support messages). Attempts are rows in the database, so
// several servers in front of one PostgreSQL share the count.
import { refuse } from "./refusal.js";

export const LIMITS = {
  codeSend: { count: 5, windowMs: 60 * 60 * 1000 },
  codeSendFromAddress: { count: 100, windowMs: 60 * 60 * 1000 },
  codeTry: { count: 10, windowMs: 15 * 60 * 1000 },
  passwordTry: { count: 10, windowMs: 15 * 60 * 1000 },
  support: { count: 10, windowMs: 60 * 60 * 1000 },
};

export async function recentAttempts(db, kind, key, now) {
  const row = await db.get("SELECT COUNT(*) AS n FROM rate_events WHERE kind = ? AND subject = ? AND at > ?", [
    kind,
    key,
    now - LIMITS[kind].windowMs,
  ]);
  return Number(row.n);
}

export async function checkLimit(db, kind, key, now) {
  if ((await recentAttempts(db, kind, key, now)) >= LIMITS[kind].count)
    refuse(429, "too many attempts, try again later");
}

// Attempts older than their window no longer count, so they are dropped here.
export async function noteAttempt(db, kind, key, now) {
  await db.run("DELETE FROM rate_events WHERE kind = ? AND subject = ? AND at <= ?", [kind, key, now - LIMITS[kind].windowMs]);
  await db.run("INSERT INTO rate_events (kind, subject, at) VALUES (?, ?, ?)", [kind, key, now]);
}

export async function clearAttempts(db, kind, key) {
  await db.run("DELETE FROM rate_events WHERE kind = ? AND subject = ?", [kind, key]);
}
