// One-time e-mail codes: six digits, kept as a salted hash, valid for a few
// minutes, used once. Sending and trying are both rate limited, and a try is
// counted before the code is checked.
import { newId, sixDigits } from "../core/ids.js";
import { takeAttempt, clearAttempts } from "../core/rate_limit.js";
import { hashCode, secretMatches } from "./secrets.js";

const MESSAGES = {
  signin: (code, minutes) => ({
    subject: `${code} is your Tavro code`,
    text: `Your Tavro sign-in code is ${code}. It is valid for ${minutes} minutes.\n`,
  }),
  reset: (code, minutes) => ({
    subject: `${code} is your Tavro password reset code`,
    text: `Your Tavro password reset code is ${code}. It is valid for ${minutes} minutes.\nIf you did not ask to reset your password, ignore this mail: your password stays as it is.\n`,
  }),
};

// ip is the sender's network address: one machine cannot make the server
// mail codes to any number of addresses. Callers take this before they
// create an account, so a refused code leaves no account behind.
export async function takeCodeSend(context, address, ip) {
  await takeAttempt(context.db, [["codeSend", address], ["codeSendFromAddress", `ip:${ip}`]], context.now());
}

// Mails a new code to the user; the send must have been taken already.
export async function mailCode(context, user, purpose = "signin") {
  const { db, config, mail, log } = context;
  const now = context.now();
  const code = sixDigits();
  await db.run("INSERT INTO email_codes (id, user_id, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)", [
    newId(),
    user.id,
    await hashCode(code),
    now,
    now + config.codeMinutes * 60 * 1000,
  ]);
  // A fresh code in the owner's mailbox is a fresh start for guesses at it.
  await clearAttempts(db, "codeTryAccount", user.email);
  try {
    await mail.send({ to: user.email, ...MESSAGES[purpose](code, config.codeMinutes) });
    return true;
  } catch (error) {
    log(`sending a code failed: ${error?.code ?? "error"}`);
    return false;
  }
}

export async function sendCode(context, user, ip, purpose = "signin") {
  await takeCodeSend(context, user.email, ip);
  return mailCode(context, user, purpose);
}

// Checks a code for the address; user is null for an address without an
// account, which is counted and refused alike. A code that matches ends
// every other open code of the account.
export async function useCode(context, address, user, code, ip) {
  const { db } = context;
  const now = context.now();
  await takeAttempt(db, [["codeTry", `${address}|${ip}`], ["codeTryAccount", address]], now);
  if (!user) return false;
  const open = await db.all(
    "SELECT id, code_hash FROM email_codes WHERE user_id = ? AND used_at IS NULL AND expires_at > ? ORDER BY created_at DESC LIMIT 3",
    [user.id, now],
  );
  for (const row of open) {
    if (!(await secretMatches(code, row.code_hash))) continue;
    const taken = await db.run("UPDATE email_codes SET used_at = ? WHERE id = ? AND used_at IS NULL", [now, row.id]);
    if (taken.changes !== 1) break;
    await db.run("UPDATE email_codes SET used_at = ? WHERE user_id = ? AND used_at IS NULL", [now, user.id]);
    await clearAttempts(db, "codeTry", `${address}|${ip}`);
    await clearAttempts(db, "codeTryAccount", address);
    return true;
  }
  return false;
}
