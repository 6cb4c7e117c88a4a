// The Gmail card's messages for failure codes and check results.
import { inboxSentence, num, type Status } from "./cardText";

export const GMAIL_LINKS = {
  forwarding: "https://mail.google.com/mail/u/0/#settings/fwdandpop",
  appPasswords: "https://myaccount.google.com/apppasswords",
  twoStep: "https://myaccount.google.com/signinoptions/two-step-verification",
};

const IMAP_MESSAGES: Record<string, string> = {
  bad_email: "Please enter your full Gmail address.",
  not_app_password: "This does not look like an app password. It has 16 letters, like abcd efgh ijkl mnop.",
  auth_failed: "Gmail did not accept this address and app password. Please check both and try again.",
  app_password_required: "Gmail needs an app password here, not your normal Google password.",
  imap_disabled: "Your Google account does not allow this. If it is a work account, ask your admin, or use Basic instead.",
  blocked_by_google: "Google blocked the sign-in. Open Gmail in your browser, check for a security alert, then try again.",
  all_mail_hidden:
    'Tavro cannot see your All Mail folder. In Gmail settings, open Labels and turn on "Show in IMAP" for All Mail. Then try again.',
  other_mode_connected: "Basic Gmail is connected. Please disconnect it first.",
  secure_storage_failed: "Tavro could not save the app password safely on this computer. Please try again.",
  password_missing: "Tavro cannot find your app password on this computer. Please paste it again.",
  already_syncing: "Tavro is reading your email right now. Please try again in a moment.",
  unreachable: "We could not reach Gmail. Please check your internet and try again.",
  brain_offline: "Tavro is busy or starting up. Please try again in a moment.",
};

export function imapMessage(code: unknown): string {
  return IMAP_MESSAGES[String(code)] ?? "Gmail was not connected. Please try again.";
}

export function imapStopMessage(code: unknown): string {
  return code === "auth_failed"
    ? "Gmail stopped accepting your app password. This happens when you change your Google password or delete the app password. Please make a new app password and paste it here."
    : imapMessage(code);
}

/** The waiting, read and no-new-email messages shared by both modes' checks. */
export function checkResultMessage(answer: Status): string {
  const waiting = num(answer.waitingForAi);
  if (answer.aiReady === false && waiting > 0) {
    return `${waiting} ${waiting === 1 ? "email is waiting" : "emails are waiting"} for your AI. Set it up in Settings and they will be read automatically.`;
  }
  const fetched = num(answer.fetched);
  if (fetched > 0) {
    return `Read ${fetched} ${fetched === 1 ? "email" : "emails"} and learned ${num(answer.memoriesInserted)} new memories.${inboxSentence(answer.inboxCandidates)}`;
  }
  return "No new email since the last check.";
}

export function forwardingCheckMessage(answer: Status): string {
  if (answer?.error === "already_syncing") return "Already reading your email. Hang on a moment.";
  if (answer?.ok === false) return "Could not reach Tavro to collect email. It will try again on its own.";
  return checkResultMessage(answer ?? {});
}

export function imapCheckMessage(answer: Status): string {
  if (answer?.ok === false) return imapMessage(answer.error);
  if (answer?.privateUnavailable) return "Tavro's AI is busy right now. Your email will be read a little later.";
  return checkResultMessage(answer ?? {});
}

export function forwardingConnectMessage(code: unknown): string {
  if (code === "sign_in_required") return "Sign in to Tavro first. Your forwarding address belongs to your Tavro account.";
  if (code === "other_mode_connected") return "Advanced Gmail is connected. Please disconnect it first.";
  return "Could not create your forwarding address. Check your connection and try again.";
}

/** Skipped mail, without the duplicates. */
export function skippedAsAutomated(stats: Status | undefined): number {
  const reasons = stats?.skippedByReason;
  if (!reasons || typeof reasons !== "object") return 0;
  return Object.entries(reasons).reduce((sum, [reason, count]) => (reason === "duplicate" ? sum : sum + num(count)), 0);
}
