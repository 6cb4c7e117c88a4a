// Accounts and sessions: sign-up and sign-in by password, by e-mailed code
// and by Google; e-mail verification; the current session and signing out.
// No session is opened for an address that has not been proven, and the
// answers to sign-up, resend and password sign-in do not tell whether an
// account exists.
import { newToken, tokenHash } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { text, email } from "../core/validate.js";
import { takeAttempt, clearAttempts } from "../core/rate_limit.js";
import { recordAudit } from "../audit/record.js";
import { createTeam } from "../teams/store.js";
import { hashPassword, secretMatches, passwordNeedsUpgrade, checkDecoy } from "./secrets.js";
import { revokeSession } from "./sessions.js";
import { takeCodeSend, mailCode, useCode } from "./codes.js";
import { googleIdentity } from "./google.js";
import { userOf, findUser, newUser, signedIn, proveAddress } from "./users.js";
import { passwordRoutes, MIN_PASSWORD } from "./passwords.js";
import { migrations } from "./migrations.js";

async function mailAccountExists(context, row) {
  try {
    await context.mail.send({
      to: row.email,
      subject: "Your Tavro account",
      text: "Someone asked to create a Tavro account for this address, which already has one.\nIf it was you, sign in with your password or a one-time code, or reset your password. Otherwise ignore this mail.\n",
    });
    return true;
  } catch (error) {
    context.log(`sending an account notice failed: ${error?.code ?? "error"}`);
    return false;
  }
}

// The sign-up waits on the account, unproven, until a code mailed to the
// address comes back with the pending token answered here. An address that
// already has a proven account gets a notice instead, and the same answer.
async function signup({ body, ip }, context) {
  const address = email(body);
  text(body, "password", { max: 1000, min: MIN_PASSWORD });
  const name = text(body, "name", { optional: true, max: 200 });
  const teamName = text(body, "teamName", { optional: true, max: 200 });
  await takeCodeSend(context, address, ip);
  const passwordHash = await hashPassword(body.password, context.config.passwordCost);
  const pendingToken = newToken();
  const row = (await findUser(context.db, address)) ?? (await newUser(context, { address })) ?? (await findUser(context.db, address));
  if (row.email_verified) return { requiresVerification: true, verificationSent: await mailAccountExists(context, row), pendingToken };
  const pending = { tokenHash: tokenHash(pendingToken), passwordHash, name: name ?? "", teamName };
  await context.db.run("UPDATE users SET pending_signup = ? WHERE id = ? AND email_verified = 0", [JSON.stringify(pending), row.id]);
  return { requiresVerification: true, verificationSent: await mailCode(context, row), pendingToken };
}

function pendingPasswordHash(row) {
  try {
    return JSON.parse(row.pending_signup ?? "null")?.passwordHash ?? null;
  } catch {
    return null;
  }
}

// Every attempt is counted before the password is checked: per account and
// client address, per account, and per client address.
// The account whose e-mail and password these are, counted against the
// password limits before the password is checked. Signing in here and in
// the browser approval of an AI app goes through it alike.
export async function accountByPassword({ body, ip }, context) {
  const { db } = context;
  const address = email(body);
  text(body, "password", { max: 1000 });
  const now = context.now();
  await takeAttempt(db, [["passwordTry", `${address}|${ip}`], ["passwordTryAccount", address], ["passwordTryFromAddress", `ip:${ip}`]], now);
  const row = await findUser(db, address);
  // An unproven account has no password yet; the one its sign-up chose
  // only earns the answer that the address must be verified first.
  const stored = row ? (row.email_verified ? row.password_hash : pendingPasswordHash(row) ?? row.password_hash) : null;
  const matches = stored ? await secretMatches(body.password, stored) : await checkDecoy(body.password, context.config.passwordCost);
  if (!matches) {
    if (row) await recordAudit(db, { action: "credential.denied", actor: userOf(row), result: "refused", targetType: "session" }, now);
    refuse(401, "wrong email or password");
  }
  if (!row.email_verified) refuse(403, "email not verified");
  await clearAttempts(db, "passwordTry", `${address}|${ip}`);
  if (passwordNeedsUpgrade(row.password_hash, context.config.passwordCost))
    await db.run("UPDATE users SET password_hash = ? WHERE id = ? AND password_hash = ?", [await hashPassword(body.password, context.config.passwordCost), row.id, row.password_hash]);
  return row;
}

async function login(request, context) {
  return signedIn(context, await accountByPassword(request, context), "password");
}

async function start({ body, ip }, context) {
  const address = email(body);
  await takeCodeSend(context, address, ip);
  let row = await findUser(context.db, address);
  let created = false;
  if (!row) {
    row = (await newUser(context, { address })) ?? (await findUser(context.db, address));
    created = true;
  }
  return { created, verificationSent: await mailCode(context, row) };
}

// Answers alike whether or not the address has an account.
async function resend({ body, ip }, context) {
  const address = email(body);
  await takeCodeSend(context, address, ip);
  const row = await findUser(context.db, address);
  if (row) await mailCode(context, row);
  return {};
}

async function verify({ body, ip }, context) {
  const address = email(body);
  const code = text(body, "code", { max: 20 });
  const pendingToken = text(body, "pendingToken", { optional: true, max: 200 });
  const row = await findUser(context.db, address);
  if (!(await useCode(context, address, row, code.replace(/\D/g, ""), ip))) refuse(401, "wrong or expired code");
  return signedIn(context, await proveAddress(context, row, { pendingToken, how: "code" }), "code");
}

async function google({ body }, context) {
  const fields = {};
  for (const key of ["code", "codeVerifier", "redirectUri"]) fields[key] = text(body, key, { optional: true, max: 4000 });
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
    row = await proveAddress(context, row, { how: "google" });
    await context.db.run("UPDATE users SET google_subject = ? WHERE id = ?", [identity.subject, row.id]);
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
    // The account line reads the role beside the team, as the page's session record has it.
    me: { user: session.user, team: team ? { id: team.id, name: team.name, role: team.role } : null, role: team ? team.role : null },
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
    ...passwordRoutes,
  ],
};
