// Accounts and sessions: sign-up and sign-in by password, by e-mailed code
// and by Google; e-mail verification; the current session and signing out.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { text, email } from "../core/validate.js";
import { checkLimit, noteAttempt, clearAttempts } from "../core/rate_limit.js";
import { recordAudit } from "../audit/record.js";
import { createTeam } from "../teams/store.js";
import { hashSecret, secretMatches } from "./secrets.js";
import { openSession, revokeSession } from "./sessions.js";
import { sendCode, useCode, checkCodeLimits } from "./codes.js";
import { googleIdentity } from "./google.js";
import { migrations } from "./migrations.js";

const MIN_PASSWORD = 8;

const userOf = (row) => ({ id: row.id, email: row.email, name: row.name, emailVerified: Boolean(row.email_verified) });

const findUser = (db, address) => db.get("SELECT * FROM users WHERE email = ?", [address]);

async function newUser(context, { address, name, passwordHash = null, verified = false, googleSubject = null }) {
  const user = { id: newId(), email: address, name: name ?? "" };
  const added = await context.db.run(
    `INSERT INTO users (id, email, name, password_hash, email_verified, google_subject, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (email) DO NOTHING`,
    [user.id, address, user.name, passwordHash, verified ? 1 : 0, googleSubject, context.now()],
  );
  if (added.changes !== 1) return null;
  await recordAudit(context.db, { action: "member.signed_up", actor: user, targetType: "account", targetLabel: address }, context.now());
  return findUser(context.db, address);
}

async function signedIn(context, row, how) {
  const session = await openSession(context.db, row.id, { now: context.now(), sessionDays: context.config.sessionDays });
  await recordAudit(context.db, { action: "credential.issued", actor: userOf(row), targetType: "session", detail: { how } }, context.now());
  return { token: session.token, expiresAt: session.expiresAt, user: userOf(row) };
}

async function signup({ body, ip }, context) {
  const address = email(body);
  text(body, "password", { max: 1000, min: MIN_PASSWORD });
  const name = text(body, "name", { optional: true, max: 200 });
  const teamName = text(body, "teamName", { optional: true, max: 200 });
  await checkCodeLimits(context, address, ip);
  const row = await newUser(context, { address, name, passwordHash: await hashSecret(body.password) });
  if (!row) refuse(409, "an account with this email already exists");
  if (teamName) await createTeam(context, userOf(row), teamName);
  const verificationSent = await sendCode(context, row, ip);
  return { ...(await signedIn(context, row, "password")), requiresVerification: true, verificationSent };
}

async function login({ body, ip }, context) {
  const { db } = context;
  const address = email(body);
  text(body, "password", { max: 1000 });
  const now = context.now();
  await checkLimit(db, "passwordTry", address, now);
  await checkLimit(db, "passwordTry", `ip:${ip}`, now);
  const row = await findUser(db, address);
  if (!row || !(await secretMatches(body.password, row.password_hash))) {
    await noteAttempt(db, "passwordTry", address, now);
    await noteAttempt(db, "passwordTry", `ip:${ip}`, now);
    if (row) await recordAudit(db, { action: "credential.denied", actor: userOf(row), result: "refused", targetType: "session" }, now);
    refuse(401, "wrong email or password");
  }
  await clearAttempts(db, "passwordTry", address);
  if (!row.email_verified) refuse(403, "email not verified");
  return signedIn(context, row, "password");
}

async function start({ body, ip }, context) {
  const address = email(body);
  await checkCodeLimits(context, address, ip);
  let row = await findUser(context.db, address);
  let created = false;
  if (!row) {
    row = (await newUser(context, { address })) ?? (await findUser(context.db, address));
    created = true;
  }
  return { created, verificationSent: await sendCode(context, row, ip) };
}

async function resend({ body, ip }, context) {
  const row = await findUser(context.db, email(body));
  if (!row) refuse(404, "no account with this email");
  return { verificationSent: await sendCode(context, row, ip) };
}

async function verify({ body }, context) {
  const { db } = context;
  const address = email(body);
  const code = text(body, "code", { max: 20 });
  const row = await findUser(db, address);
  if (!row || !(await useCode(context, row, code.replace(/\D/g, "")))) refuse(401, "wrong or expired code");
  if (!row.email_verified) {
    await db.run("UPDATE users SET email_verified = 1 WHERE id = ?", [row.id]);
    row.email_verified = 1;
    await recordAudit(db, { action: "member.verified", actor: userOf(row), targetType: "account", targetLabel: address }, context.now());
  }
  return signedIn(context, row, "code");
}

async function google({ body }, context) {
  const fields = {};
  for (const key of ["code", "codeVerifier", "redirectUri", "accessToken"])
    fields[key] = text(body, key, { optional: true, max: 4000 });
  const teamName = text(body, "teamName", { optional: true, max: 200 });
  const identity = await googleIdentity(context, fields);
  let row = await findUser(context.db, identity.email);
  if (!row) {
    row = await newUser(context, { address: identity.email, name: identity.name, verified: true, googleSubject: identity.subject });
    if (!row) refuse(409, "an account with this email already exists");
    if (teamName) await createTeam(context, userOf(row), teamName);
  } else if (row.google_subject && row.google_subject !== identity.subject) {
    refuse(401, "Google sign in failed");
  } else {
    await context.db.run("UPDATE users SET email_verified = 1, google_subject = ? WHERE id = ?", [identity.subject, row.id]);
    row.email_verified = 1;
  }
  return signedIn(context, row, "google");
}

async function logout({ session }, context) {
  await revokeSession(context.db, session.sessionId, context.now());
  await recordAudit(context.db, { action: "credential.revoked", actor: session.user, targetType: "session" }, context.now());
  return {};
}

async function currentSession({ session }, context) {
  const team = session.activeTeamId
    ? await context.db.get(
        "SELECT t.id, t.name, m.role FROM teams t JOIN memberships m ON m.team_id = t.id WHERE t.id = ? AND m.user_id = ? AND m.status = 'active'",
        [session.activeTeamId, session.user.id],
      )
    : null;
  return {
    signedIn: true,
    user: session.user,
    expiresAt: session.expiresAt,
    me: { user: session.user, team: team ? { id: team.id, name: team.name, role: team.role } : null },
  };
}

const strict = { auth: "none" };

export const accounts = {
  migrations,
  routes: [
    { method: "POST", path: "/v1/auth/signup", ...strict, handler: signup },
    { method: "POST", path: "/v1/auth/login", ...strict, handler: login },
    { method: "POST", path: "/v1/auth/start", ...strict, handler: start },
    { method: "POST", path: "/v1/auth/resend", ...strict, handler: resend },
    { method: "POST", path: "/v1/auth/verify", ...strict, handler: verify },
    { method: "POST", path: "/v1/auth/google", ...strict, handler: google },
    { method: "POST", path: "/v1/auth/logout", auth: "session", handler: logout },
    { method: "GET", path: "/v1/auth/session", auth: "session", handler: currentSession },
  ],
};
