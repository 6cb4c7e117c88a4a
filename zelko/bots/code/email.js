// E-mails a bot prepares: a draft waits in the chat and in the ship panel
// until the user sends, discards or skips it; only the user's send sends
// it, through the configured SMTP server (its password in the key store).
import { getSetting } from "../../core/settings.js";
import { readKey } from "../../models/keys.js";
import { addMessage, getMessage, updateMessage } from "../threads/messages.js";

export const SMTP_SETTING = "bots.smtp";
export const SMTP_KEY = "bots_smtp";
const ACTIONS = { send: "sent", discard: "discarded", skip: "skipped" };

function addresses(value) {
  const list = Array.isArray(value) ? value : typeof value === "string" ? value.split(/[,;]\s*/) : [];
  return list
    .filter((item) => typeof item === "string")
    .map((item) => item.trim())
    .filter(Boolean);
}

export function smtpOf(db) {
  const smtp = getSetting(db, SMTP_SETTING);
  return smtp && typeof smtp.host === "string" && smtp.host ? smtp : null;
}

export const EMAIL_TOOLS = {
  draft_email: {
    description:
      "Prepare an e-mail for the user to send. It is not sent: the user checks it, may change it, and sends it.",
    parameters: {
      type: "object",
      properties: {
        to: { type: "array", items: { type: "string" }, description: "Recipients" },
        cc: { type: "array", items: { type: "string" }, description: "Copies" },
        subject: { type: "string", description: "Subject" },
        body: { type: "string", description: "The text of the e-mail" },
      },
      required: ["to", "subject", "body"],
    },
    run: (args, { db, bot, run }) => {
      const to = addresses(args.to);
      if (to.length === 0) return "Say who the e-mail goes to.";
      const smtp = smtpOf(db);
      const email = {
        status: "pending",
        from: smtp?.from ?? "",
        to,
        cc: addresses(args.cc),
        subject: String(args.subject ?? ""),
        body: String(args.body ?? ""),
        channel: smtp ? smtp.name || smtp.host : "",
      };
      const message = addMessage(db, {
        botId: bot.id,
        role: "bot",
        kind: "email",
        runId: run.id,
        text: email.subject,
        data: { email },
      });
      return `Prepared the e-mail (draft ${message.id}); it waits for the user to send it.`;
    },
  },
};

export function pendingEmail(message) {
  const email = message?.kind === "email" ? message.data.email : null;
  return email && (email.status === undefined || email.status === "pending") ? email : null;
}

export async function sendEmail(context, email) {
  const smtp = smtpOf(context.db);
  if (!smtp) throw new Error("no_mail_account");
  const password = smtp.user ? (await readKey(context, SMTP_KEY))?.key : null;
  // Loaded with the first mail sent, not at every start.
  const { default: nodemailer } = await import("nodemailer");
  const transport = nodemailer.createTransport({
    host: smtp.host,
    port: Number(smtp.port) || 587,
    secure: smtp.secure === true,
    ...(smtp.user ? { auth: { user: smtp.user, pass: password ?? "" } } : {}),
    ...(smtp.tls ? { tls: smtp.tls } : {}),
  });
  try {
    await transport.sendMail({
      from: email.from || smtp.from,
      to: email.to,
      cc: email.cc.length ? email.cc : undefined,
      subject: email.subject,
      text: email.body,
    });
  } finally {
    transport.close();
  }
}

// The user's decision on a draft; "send" carries the user's edits.
export async function bots_email(params, context) {
  const { db } = context;
  const message = getMessage(db, Number(params.message_id));
  const email = pendingEmail(message);
  if (!email) throw new Error("email_not_pending");
  const status = ACTIONS[params.action];
  if (!status) throw new Error("unknown_action");
  let final = email;
  if (params.action === "send") {
    const edits = params.email && typeof params.email === "object" ? params.email : {};
    final = {
      ...email,
      to: "to" in edits ? addresses(edits.to) : email.to,
      cc: "cc" in edits ? addresses(edits.cc) : email.cc,
      subject: typeof edits.subject === "string" ? edits.subject : email.subject,
      body: typeof edits.body === "string" ? edits.body : email.body,
    };
    if (final.to.length === 0) throw new Error("no_recipient");
    // Marked first, so a second send while this one is under way finds it handled.
    updateMessage(db, message.id, { data: { email: { ...email, status: "sending" } } });
    try {
      await sendEmail(context, final);
    } catch (error) {
      updateMessage(db, message.id, { data: { email } });
      throw error;
    }
  }
  const edited =
    final.subject !== email.subject || final.body !== email.body || final.to.join(",") !== email.to.join(",") ||
    final.cc.join(",") !== email.cc.join(",");
  const done = { ...email, status, ...(status === "sent" ? { edited, final } : {}) };
  return { ok: true, message: updateMessage(db, message.id, { data: { email: done } }) };
}
