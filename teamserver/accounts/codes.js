// One-time e-mail codes: six digits, kept as a salted hash, valid for a few
// minutes, used once. Sending and trying are both rate limited per address.
import { newId, sixDigits } from "../core/ids.js";
import { checkLimit, noteAttempt, clearAttempts } from "../core/rate_limit.js";
import { hashSecret, secretMatches } from "./secrets.js";

// ip is the sender's network address: one machine cannot make the server
// mail codes to any number of addresses. Sign-up asks before it creates an
// account, so a refused code leaves no account behind.
export async function checkCodeLimits(context, address, ip) {
  await checkLimit(context.db, "codeSend", address, context.now());
  await checkLimit(context.db, "codeSendFromAddress", `ip:${ip}`, context.now());
}

export async function sendCode(context, user, ip) {
  const { db, config, mail, log } = context;
  const now = context.now();
  await checkCodeLimits(context, user.email, ip);
  await noteAttempt(db, "codeSend", user.email, now);
  await noteAttempt(db, "codeSendFromAddress", `ip:${ip}`, now);
  const code = sixDigits();
  await db.run("INSERT INTO email_codes (id, user_id, code_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?)", [
    newId(),
    user.id,
    await hashSecret(code),
    now,
    now + config.codeMinutes * 60 * 1000,
  ]);
  try {
    await mail.send({
      to: user.email,
      subject: `${code} is your Tavro code`,
      text: `Your Tavro sign-in code is ${code}. It is valid for ${config.codeMinutes} minutes.\n`,
    });
    return true;
  } catch (error) {
    log(`sending a sign-in code failed: ${error?.code ?? "error"}`);
    return false;
  }
}

export async function useCode(context, user, code) {
  const { db } = context;
  const now = context.now();
  await checkLimit(db, "codeTry", user.email, now);
  const open = await db.all(
    "SELECT id, code_hash FROM email_codes WHERE user_id = ? AND used_at IS NULL AND expires_at > ? ORDER BY created_at DESC LIMIT 3",
    [user.id, now],
  );
  for (const row of open) {
    if (!(await secretMatches(code, row.code_hash))) continue;
    const taken = await db.run("UPDATE email_codes SET used_at = ? WHERE id = ? AND used_at IS NULL", [now, row.id]);
    if (taken.changes !== 1) break;
    await clearAttempts(db, "codeTry", user.email);
    return true;
  }
  await noteAttempt(db, "codeTry", user.email, now);
  return false;
}
