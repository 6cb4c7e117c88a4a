// Gmail over IMAP: the user's Gmail address and a Google app password; the
// mailbox is read directly, new and sent mail and the last months first.
// The app password lives only in the models key store (the keyring, else
// its owner-only file); it is never logged, answered or kept elsewhere.
import { getSetting } from "../core/settings.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";
import { DAY_MS } from "./auto_read.js";
import { forgetItems, itemCount, itemReader, memoryCount } from "./items.js";
import { runningScan, startScan } from "./scans.js";
import { addStats, changeConnector, readConnector } from "./state.js";

export const NAME = "gmail_imap";
export const FORWARDING = "gmail_forwarding";
export const KEY_ACCOUNT = "gmail-imap-app-password";
export const SERVER_SETTING = "connectors.gmailImapServer";
const FOLDER = "Gmail";
const BACKFILL_DAYS = 90;
// A message is read up to this many bytes: its headers and text come first,
// and a large attachment after them is not needed.
export const MESSAGE_BYTES = 2_000_000;
const APP_PASSWORDS_URL = "https://myaccount.google.com/apppasswords";
const TWO_STEP_URL = "https://myaccount.google.com/signinoptions/two-step-verification";
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
// New mail is looked for this often while Gmail is connected.
export const MAIL_CHECK_MS = 15 * 60 * 1000;

function imapServer(db) {
  return { host: "imap.gmail.com", port: 993, secure: true, ...getSetting(db, SERVER_SETTING) };
}

// What a failed connection means for the user, as one of the page's codes.
function failureCode(error) {
  const said = `${error?.responseText ?? ""} ${error?.response ?? ""}`;
  if (/application-specific password required/i.test(said)) return "app_password_required";
  if (/imap.*(disabled|not enabled)|enable imap/i.test(said)) return "imap_disabled";
  if (/web login required|suspicious|blocked/i.test(said)) return "blocked_by_google";
  if (error?.authenticationFailed) return "auth_failed";
  if (["ECONNREFUSED", "ENOTFOUND", "ETIMEDOUT", "EHOSTUNREACH", "ECONNRESET"].includes(error?.code)) return "unreachable";
  return "unreachable";
}

async function openMailbox(context, email, password) {
  const { host, port, secure } = imapServer(context.db);
  // The mail libraries are loaded when mail is first read, not at every start.
  const { ImapFlow } = await import("imapflow");
  const client = new ImapFlow({
    host, port, secure, auth: { user: email, pass: password }, logger: false, doSTARTTLS: secure ? undefined : false,
    connectionTimeout: context.imapTimeoutMs ?? 30_000, greetingTimeout: context.imapTimeoutMs ?? 30_000,
  });
  client.on("error", () => {});
  await client.connect();
  return client;
}

// The mailbox the server flags as sent mail, whatever the account's language
// names it; null when there is none.
async function sentMailbox(client) {
  const boxes = await client.list().catch(() => []);
  return boxes.find((box) => box.specialUse === "\\Sent")?.path ?? null;
}

function messageIdOf(headers) {
  return /^message-id:\s*(\S.*?)\s*$/im.exec(headers?.toString("utf8") ?? "")?.[1] ?? null;
}

// Reads the mail of `box` not read yet. `marks[box]` holds the mailbox's
// UIDVALIDITY and the highest UID read under it; when the server numbers its
// UIDs afresh, every message is looked at again by its message id, and one
// already kept is not read twice.
async function readMailbox(client, box, reader, { since, sent, progress, counts, marks }) {
  let lock;
  try {
    lock = await client.getMailboxLock(box, { readOnly: true });
  } catch {
    return;
  }
  try {
    const validity = String(client.mailbox.uidValidity ?? "0");
    const mark = marks[box]?.validity === validity ? marks[box] : { validity, lastUid: 0 };
    marks[box] = mark;
    const uidKey = (uid) => `${box} ${validity} ${uid}`;
    const fresh = ((await client.search({ since }, { uid: true })) || [])
      .filter((uid) => uid > mark.lastUid && reader.known(uidKey(uid)) === null)
      .sort((a, b) => a - b);
    const ids = new Map();
    if (fresh.length > 0) {
      for await (const found of client.fetch(fresh.join(","), { uid: true, headers: ["message-id"] }, { uid: true }))
        ids.set(found.uid, messageIdOf(found.headers));
    }
    counts.total += fresh.length;
    for (const uid of fresh) {
      progress(counts.done, counts.total);
      const id = ids.get(uid);
      const key = id ? `message ${id}` : uidKey(uid);
      if (reader.known(key) === null) {
        const message = await client.fetchOne(String(uid), { source: { maxLength: MESSAGE_BYTES }, uid: true }, { uid: true });
        if (message?.source) {
          const mail = await (await import("mailparser")).simpleParser(message.source);
          const from = mail.from?.text ?? "";
          const to = mail.to?.text ?? "";
          const kept = await reader.keep({
            key,
            title: mail.subject?.trim() || "(no subject)",
            date: mail.date ? mail.date.toISOString() : null,
            body: [`From: ${from}`, `To: ${to}`, "", (mail.text ?? "").trim()].join("\n"),
            source: `gmail:${mail.messageId ?? `${box}/${uid}`}`,
          });
          counts.fetched += 1;
          if (sent) counts.sentRead += 1;
          counts.memoriesInserted += kept.memories ?? 0;
        }
      }
      counts.done += 1;
      mark.lastUid = uid;
    }
  } finally {
    lock.release();
  }
}

// One read of the mailbox; answers the check result.
export async function readGmail(context, progress = () => {}, now = Date.now) {
  const { db } = context;
  const state = readConnector(db, NAME);
  const saved = await readKey(context, KEY_ACCOUNT);
  if (!saved) {
    changeConnector(db, NAME, { settings: { ...state.settings, needsUser: true } });
    return { ok: false, error: "password_missing" };
  }
  let client;
  try {
    client = await openMailbox(context, state.settings.email, saved.key);
  } catch (error) {
    const code = failureCode(error);
    if (code !== "unreachable") changeConnector(db, NAME, { settings: { ...state.settings, needsUser: true } });
    return { ok: false, error: code };
  }
  const reader = await itemReader(context, NAME, FOLDER);
  const counts = { done: 0, total: 0, fetched: 0, sentRead: 0, memoriesInserted: 0 };
  const since = new Date(now() - BACKFILL_DAYS * DAY_MS);
  const marks = { ...(state.settings.mailboxes ?? {}) };
  try {
    await readMailbox(client, "INBOX", reader, { since, sent: false, progress, counts, marks });
    const sentBox = await sentMailbox(client);
    if (sentBox !== null && sentBox !== "INBOX") await readMailbox(client, sentBox, reader, { since, sent: true, progress, counts, marks });
  } finally {
    await client.logout().catch(() => {});
    changeConnector(db, NAME, { settings: { ...readConnector(db, NAME).settings, mailboxes: marks } });
  }
  addStats(db, NAME, { memoriesInserted: counts.memoriesInserted, sentRead: counts.sentRead });
  changeConnector(db, NAME, { settings: { ...readConnector(db, NAME).settings, needsUser: false } });
  return { ok: true, fetched: counts.fetched, memoriesInserted: counts.memoriesInserted,
    aiReady: reader.extractor !== "plain" };
}

const startRead = (context) => startScan(context, NAME, (progress) => readGmail(context, progress));

export const routes = {
  gmail_imap_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    const scan = runningScan(context, NAME);
    return {
      mode: "imap",
      connected: state.connected,
      email: state.connected ? state.settings.email ?? null : null,
      queued: scan ? Math.max(0, scan.total - scan.done) : 0,
      backfillDays: BACKFILL_DAYS,
      syncing: scan !== null,
      syncDone: scan?.done ?? 0,
      syncTotal: scan?.total ?? 0,
      waitingBlocked: false,
      needsUser: state.settings.needsUser === true,
      lastError: state.lastError,
      processedCount: itemCount(db, NAME),
      memoryCount: memoryCount(db, NAME),
      lastSyncAt: state.lastSyncAt,
      stats: state.stats,
      forwardingConnected: readConnector(db, FORWARDING).connected,
      appPasswordsUrl: APP_PASSWORDS_URL,
      twoStepUrl: TWO_STEP_URL,
    };
  },

  async gmail_imap_connect(params, context) {
    const { db } = context;
    if (readConnector(db, FORWARDING).connected) return { ok: false, error: "other_mode_connected" };
    if (runningScan(context, NAME)) return { ok: false, error: "already_syncing" };
    const email = typeof params.email === "string" ? params.email.trim() : "";
    if (!EMAIL.test(email)) return { ok: false, error: "bad_email" };
    const password = typeof params.appPassword === "string" ? params.appPassword.replace(/\s+/g, "") : "";
    if (password === "") return { ok: false, error: "app_password_required" };
    if (!/^[a-z]{16}$/i.test(password)) return { ok: false, error: "not_app_password" };
    try {
      const client = await openMailbox(context, email, password);
      await client.logout().catch(() => {});
    } catch (error) {
      return { ok: false, error: failureCode(error) };
    }
    try {
      await saveKey(context, KEY_ACCOUNT, password);
    } catch {
      return { ok: false, error: "secure_storage_failed" };
    }
    changeConnector(db, NAME, { connected: true, settings: { email, needsUser: false }, lastError: null,
      lastAutoAt: Date.now() });
    startRead(context);
    return { ok: true };
  },

  async gmail_imap_check_now(_params, context) {
    if (!readConnector(context.db, NAME).connected) return { ok: false, error: "password_missing" };
    return (await startRead(context)) ?? { ok: false, error: "already_syncing" };
  },

  async gmail_imap_disconnect(params, context) {
    if (!readConnector(context.db, NAME).connected) return { ok: false, error: "not_connected" };
    if (runningScan(context, NAME)) return { ok: false, error: "already_syncing" };
    await removeKey(context, KEY_ACCOUNT);
    const memoriesDeleted = forgetItems(context, NAME, { deleteMemories: params.deleteMemories === true });
    changeConnector(context.db, NAME, { connected: false, settings: {}, stats: {}, lastError: null });
    return { ok: true, memoriesDeleted };
  },
};

export const reader = { name: NAME, everyMs: MAIL_CHECK_MS, read: (context, progress) => readGmail(context, progress) };
