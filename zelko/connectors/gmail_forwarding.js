// Gmail by forwarding: the team server gives the signed-in user a private
// forwarding address and keeps each forwarded email sealed to this device's
// key until this device collects it. The device's private key lives in the
// models key store; only its public half leaves this computer. The team
// server recognises Gmail's confirmation mail and keeps its code for the
// status, so the page can show it. Its routes are in teamserver/API.md.
import { createDecipheriv, generateKeyPair, privateDecrypt, constants } from "node:crypto";
import { promisify } from "node:util";
import { NotSignedIn, sessionRequest } from "../account/team_client.js";
import { readSession } from "../account/session.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";
import { forgetItems, itemCount, itemReader, memoryCount } from "./items.js";
import { FORWARDING as NAME, MAIL_CHECK_MS, NAME as IMAP } from "./gmail_imap.js";
import { readNow, runningScan, scanProgress } from "./scans.js";
import { addStats, changeConnector, readConnector } from "./state.js";

export const KEY_ACCOUNT = "gmail-forwarding-device-key";
const FOLDER = "Gmail";
const FORWARDING_SETTINGS_URL = "https://mail.google.com/mail/u/0/#settings/fwdandpop";
// Collection goes on in rounds of the team server's bounded answers until
// nothing new arrives; what is left waits for the next check.
const MAX_ROUNDS = 50;

export function failure(error) {
  if (error instanceof NotSignedIn) return { ok: false, error: "sign_in_required", signedIn: false };
  return { ok: false, error: "unreachable" };
}

// Opens one sealed message: an AES-256-GCM text whose key is wrapped with
// this device's public key (RSA-OAEP, SHA-256).
export function openSealed(privateKey, sealed) {
  const key = privateDecrypt({ key: privateKey, oaepHash: "sha256", padding: constants.RSA_PKCS1_OAEP_PADDING },
    Buffer.from(sealed.key, "base64"));
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(sealed.iv, "base64"));
  decipher.setAuthTag(Buffer.from(sealed.tag, "base64"));
  return Buffer.concat([decipher.update(Buffer.from(sealed.data, "base64")), decipher.final()]);
}

// The team server's record of the address, kept as the last known one.
async function refreshRemote(context) {
  const { db } = context;
  const { settings } = readConnector(db, NAME);
  const remote = await sessionRequest(context, "GET", "/v1/mail/forwarding", { query: { keyId: settings.keyId } });
  return changeConnector(db, NAME, { settings: { ...settings, remote } });
}

async function keepMessage(context, reader, message, privateKey) {
  let mail;
  try {
    // Loaded with the first message, not at every start.
    mail = await (await import("mailparser")).simpleParser(openSealed(privateKey, message.sealed));
  } catch {
    context.log?.("gmail forwarding: a collected message could not be opened");
    return null;
  }
  const { settings } = readConnector(context.db, NAME);
  changeConnector(context.db, NAME, { settings: { ...settings, forwardingActive: true, gmailAddress: mail.to?.text ?? null } });
  const kept = await reader.keep({
    key: `forwarded ${message.id}`,
    title: mail.subject?.trim() || "(no subject)",
    date: mail.date ? mail.date.toISOString() : null,
    body: [`From: ${mail.from?.text ?? ""}`, `To: ${mail.to?.text ?? ""}`, "", (mail.text ?? "").trim()].join("\n"),
    source: `gmail:${mail.messageId ?? message.id}`,
  });
  return kept.memories ?? 0;
}

async function collect(context, progress = () => {}) {
  const { db } = context;
  const saved = await readKey(context, KEY_ACCOUNT);
  if (!saved) return { ok: false, error: "password_missing" };
  const reader = await itemReader(context, NAME, FOLDER);
  let fetched = 0;
  let memoriesInserted = 0;
  try {
    const { settings } = await refreshRemote(context);
    const total = settings.remote?.pendingOnServer ?? 0;
    for (let round = 0; round < MAX_ROUNDS; round++) {
      const inbound = await sessionRequest(context, "GET", "/v1/mail/inbound", { query: { keyId: settings.keyId } });
      const messages = Array.isArray(inbound.messages) ? inbound.messages : [];
      const done = [];
      for (const message of messages) {
        progress(fetched + done.length, Math.max(total, fetched + messages.length));
        const memories = await keepMessage(context, reader, message, saved.key);
        if (memories === null) continue;
        done.push(message.id);
        memoriesInserted += memories;
      }
      if (done.length === 0) break;
      await sessionRequest(context, "POST", "/v1/mail/inbound/ack", { body: { ids: done } });
      fetched += done.length;
    }
  } catch (error) {
    addStats(db, NAME, { memoriesInserted });
    return failure(error);
  }
  addStats(db, NAME, { memoriesInserted });
  return { ok: true, fetched, memoriesInserted, aiReady: reader.extractor !== "plain" };
}

export const routes = {
  async gmail_status(params, context) {
    const { db } = context;
    const signedIn = (await readSession(context)) !== null;
    let state = readConnector(db, NAME);
    if (signedIn && state.connected && params.remote === true) {
      try {
        state = await refreshRemote(context);
      } catch {
        // The last known state stands while the team server does not answer.
      }
    }
    const { settings } = state;
    const remote = settings.remote ?? {};
    return {
      connected: state.connected,
      signedIn,
      address: state.connected ? settings.address ?? null : null,
      forwardingActive: settings.forwardingActive === true || remote.forwardingActive === true,
      confirmation: remote.confirmation ?? null,
      connectedAt: settings.connectedAt ?? null,
      gmailAddress: settings.gmailAddress ?? remote.confirmation?.gmailAddress ?? null,
      ...scanProgress(context, NAME),
      processedCount: itemCount(db, NAME),
      memoryCount: memoryCount(db, NAME),
      lastSyncAt: state.lastSyncAt,
      stats: state.stats,
      otherDevice: remote.otherDevice === true,
      inboundEnabled: remote.inboundEnabled !== false,
      policyBlocked: remote.policyBlocked === true,
      pendingOnServer: remote.pendingOnServer ?? 0,
      retentionDays: remote.retentionDays ?? 30,
      forwardingSettingsUrl: FORWARDING_SETTINGS_URL,
    };
  },

  async gmail_connect(_params, context) {
    const { db } = context;
    if (readConnector(db, IMAP).connected) return { ok: false, error: "other_mode_connected" };
    if ((await readSession(context)) === null) return { ok: false, error: "sign_in_required", signedIn: false };
    const pair = await promisify(generateKeyPair)("rsa", {
      modulusLength: 2048,
      publicKeyEncoding: { type: "spki", format: "pem" },
      privateKeyEncoding: { type: "pkcs8", format: "pem" },
    });
    let created;
    try {
      created = await sessionRequest(context, "POST", "/v1/mail/forwarding", { body: { publicKey: pair.publicKey } });
    } catch (error) {
      return failure(error);
    }
    try {
      await saveKey(context, KEY_ACCOUNT, pair.privateKey);
    } catch {
      return { ok: false, error: "secure_storage_failed" };
    }
    changeConnector(db, NAME, { connected: true, lastError: null, lastAutoAt: Date.now(),
      settings: { address: created.address, connectedAt: created.connectedAt ?? Date.now(), keyId: created.keyId ?? null } });
    return { ok: true, address: created.address };
  },

  gmail_check_now(_params, context) {
    if (!readConnector(context.db, NAME).connected) return { ok: false, error: "not_connected" };
    return readNow(context, NAME, (progress) => collect(context, progress));
  },

  async gmail_disconnect(params, context) {
    if (!readConnector(context.db, NAME).connected) return { ok: false, error: "not_connected" };
    if (runningScan(context, NAME)) return { ok: false, error: "already_syncing" };
    try {
      await sessionRequest(context, "DELETE", "/v1/mail/forwarding");
    } catch (error) {
      return failure(error);
    }
    await removeKey(context, KEY_ACCOUNT);
    const memoriesDeleted = forgetItems(context, NAME, { deleteMemories: params.deleteMemories === true });
    changeConnector(context.db, NAME, { connected: false, settings: {}, stats: {}, lastError: null });
    return { ok: true, memoriesDeleted };
  },
};

export const reader = { name: NAME, everyMs: MAIL_CHECK_MS, read: (context, progress) => collect(context, progress) };
