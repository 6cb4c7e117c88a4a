// Passwords: reset by a code mailed to the address, and change while signed
// in. Either way every other session of the account ends, so whoever knew
// the old password or held a session keeps nothing.
import { refuse } from "../core/refusal.js";
import { text, email } from "../core/validate.js";
import { takeAttempt } from "../core/rate_limit.js";
import { recordAudit } from "../audit/record.js";
import { hashPassword, secretMatches } from "./secrets.js";
import { takeCodeSend, mailCode, useCode } from "./codes.js";
import { userOf, findUser, signedIn, proveAddress } from "./users.js";

export const MIN_PASSWORD = 8;

const newPassword = (body) => text(body, "password", { max: 1000, min: MIN_PASSWORD }) && body.password;

async function setPassword(context, row, password, { keepSessionId = null, how }) {
  const { db } = context;
  const now = context.now();
  const hash = await hashPassword(password, context.config.passwordCost);
  await db.transaction(async (tx) => {
    await tx.run("UPDATE users SET password_hash = ? WHERE id = ?", [hash, row.id]);
    await tx.run("UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL AND id <> ?", [now, row.id, keepSessionId ?? ""]);
    await recordAudit(tx, { action: "credential.password_changed", actor: userOf(row), targetType: "account", targetLabel: row.email, detail: { how } }, now);
  });
}

// Answers alike whether or not the address has an account.
async function resetStart({ body, ip }, context) {
  const address = email(body);
  await takeCodeSend(context, address, ip);
  const row = await findUser(context.db, address);
  if (row) await mailCode(context, row, "reset");
  return {};
}

// The code proves the address, so an account not yet verified is verified
// by it, and the password chosen here is the one it keeps.
async function resetFinish({ body, ip }, context) {
  const address = email(body);
  const code = text(body, "code", { max: 20 });
  const password = newPassword(body);
  const row = await findUser(context.db, address);
  if (!(await useCode(context, address, row, code.replace(/\D/g, ""), ip))) refuse(401, "wrong or expired code");
  const proven = await proveAddress(context, row, { how: "password reset" });
  await setPassword(context, proven, password, { how: "reset" });
  return signedIn(context, proven, "password reset");
}

// The current password is tried like a sign-in, and counted before it is
// checked. An account without a password sets one by the reset code.
async function change({ body, session, ip }, context) {
  const { db } = context;
  const current = text(body, "currentPassword", { max: 1000 });
  const password = newPassword(body);
  const address = session.user.email;
  await takeAttempt(db, [["passwordTry", `${address}|${ip}`], ["passwordTryAccount", address]], context.now());
  const row = await findUser(db, address);
  if (!row.password_hash) refuse(409, "this account has no password yet: set one with a reset code");
  if (!(await secretMatches(current, row.password_hash))) refuse(403, "the current password is wrong");
  await setPassword(context, row, password, { keepSessionId: session.sessionId, how: "change" });
  return {};
}

export const passwordRoutes = [
  { method: "POST", path: "/v1/auth/password/reset", auth: "none", handler: resetStart },
  { method: "POST", path: "/v1/auth/password/reset/finish", auth: "none", handler: resetFinish },
  { method: "POST", path: "/v1/auth/password", auth: "verified", handler: change },
];
