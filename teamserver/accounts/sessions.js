// Sessions: a random bearer token handed out once and kept only as its hash,
// with an expiry and a revocation time. authenticate() is what every route
// that needs a signed-in caller runs first.
import { newId, newToken, tokenHash } from "../core/ids.js";
import { refuse } from "../core/refusal.js";

export async function openSession(db, userId, { now, sessionDays }) {
  const token = newToken();
  const expiresAt = now + sessionDays * 24 * 60 * 60 * 1000;
  await db.run("INSERT INTO sessions (id, user_id, token_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)", [
    newId(),
    userId,
    tokenHash(token),
    now,
    expiresAt,
  ]);
  return { token, expiresAt };
}

export async function revokeSession(db, sessionId, now) {
  await db.run("UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", [now, sessionId]);
}

export function authenticator(context) {
  return async (header, level) => {
    const token = /^Bearer (.+)$/.exec(header ?? "")?.[1];
    if (!token) refuse(401, "sign in first");
    const row = await context.db.get(
      `SELECT s.id AS session_id, s.expires_at, s.revoked_at, u.id, u.email, u.name, u.email_verified, u.active_team_id
       FROM sessions s JOIN users u ON u.id = s.user_id WHERE s.token_hash = ?`,
      [tokenHash(token)],
    );
    if (!row || row.revoked_at !== null || row.expires_at <= context.now())
      refuse(401, "the session has ended, sign in again");
    if (level === "verified" && !row.email_verified) refuse(403, "email not verified");
    return {
      sessionId: row.session_id,
      expiresAt: row.expires_at,
      user: { id: row.id, email: row.email, name: row.name, emailVerified: Boolean(row.email_verified) },
      activeTeamId: row.active_team_id,
    };
  };
}
