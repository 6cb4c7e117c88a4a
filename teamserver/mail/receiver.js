// The SMTP receiver of forwarded mail: it takes mail for the forwarding
// addresses under the mail domain only, keeps Gmail's confirmation code and
// link, and holds every other message sealed to its user's device key.
import { SMTPServer } from "smtp-server";
import { simpleParser } from "mailparser";
import { confirmationOf, mayBeConfirmation } from "./confirmation.js";
import { seal } from "./seal.js";
import { addressByLocalPart, dropExpired, heldCount, hold, keepConfirmation } from "./store.js";

const MAX_RECIPIENTS = 10;
const MAX_CLIENTS = 50;

function smtpError(code, message) {
  const error = new Error(message);
  error.responseCode = code;
  return error;
}

// The address row an envelope recipient stands for, or null.
async function recipientRow(db, domain, address) {
  const at = address.lastIndexOf("@");
  if (at < 1 || address.slice(at + 1).toLowerCase() !== domain) return null;
  return (await addressByLocalPart(db, address.slice(0, at).toLowerCase())) ?? null;
}

function readLimited(stream, maxBytes) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    stream.on("data", (chunk) => {
      size += chunk.length;
      if (size <= maxBytes) chunks.push(chunk);
    });
    stream.on("error", reject);
    stream.on("end", () => resolve(stream.sizeExceeded || size > maxBytes ? null : Buffer.concat(chunks)));
  });
}

async function deliver(context, rows, raw) {
  const { db, config, now } = context;
  const receivedAt = now();
  await dropExpired(db, config.mailRetentionDays, receivedAt);
  const confirmation = mayBeConfirmation(raw) ? confirmationOf(await simpleParser(raw), receivedAt) : null;
  for (const row of rows) {
    if (confirmation) await keepConfirmation(db, row.user_id, confirmation);
    else await hold(db, row, seal(row.public_key, raw), receivedAt);
  }
}

export async function startMailReceiver(context) {
  const { db, config, log } = context;
  const domain = config.mailDomain;
  const server = new SMTPServer({
    name: domain,
    banner: "Tavro mail receiver",
    size: config.mailMaxBytes,
    maxClients: MAX_CLIENTS,
    authOptional: true,
    disabledCommands: ["AUTH", "STARTTLS"],
    logger: false,
    onRcptTo(address, session, callback) {
      if (session.envelope.rcptTo.length >= MAX_RECIPIENTS) return callback(smtpError(452, "Too many recipients"));
      recipientRow(db, domain, address.address).then(
        async (row) => {
          if (!row) return callback(smtpError(550, "No such mailbox here"));
          if ((await heldCount(db, row.user_id)) >= config.mailMaxHeld) return callback(smtpError(452, "Mailbox full, try later"));
          callback();
        },
        () => callback(smtpError(451, "Try again later")),
      );
    },
    onData(stream, session, callback) {
      readLimited(stream, config.mailMaxBytes)
        .then(async (raw) => {
          if (raw === null) return callback(smtpError(552, "Message too large"));
          const rows = [];
          for (const rcpt of session.envelope.rcptTo) {
            const row = await recipientRow(db, domain, rcpt.address);
            if (row && !rows.some((kept) => kept.user_id === row.user_id)) rows.push(row);
          }
          await deliver(context, rows, raw);
          callback();
        })
        .catch(() => {
          log?.("mail: a message could not be kept");
          callback(smtpError(451, "Try again later"));
        });
    },
  });
  server.on("error", () => log?.("mail: receiver error"));
  await new Promise((resolve, reject) => {
    server.server.once("error", reject);
    server.listen(config.mailPort, config.mailHost, resolve);
  });
  const { port } = server.server.address();
  return { port, close: () => new Promise((resolve) => server.close(resolve)) };
}
