// Gmail by forwarding: the team server gives the signed-in user a private
// forwarding address and keeps each forwarded email sealed to this device's
// key until this device collects it. The device's private key lives in the
// models key store; only its public half leaves this computer. Gmail's own
// confirmation mail is recognised so that the page can show its code.
//
// The team server's side, under the session: POST /v1/mail/forwarding
// { publicKey } -> { address, connectedAt }; GET /v1/mail/forwarding ->
// { address, forwardingActive, pendingOnServer, retentionDays,
// inboundEnabled, policyBlocked, otherDevice }; GET /v1/mail/inbound ->
// { messages: [{ id, receivedAt, sealed: { key, iv, tag, data } }] }; POST
// /v1/mail/inbound/ack { ids }; DELETE /v1/mail/forwarding.
import { createDecipheriv, generateKeyPair, privateDecrypt, constants } from "node:crypto";
import { promisify } from "node:util";
import { simpleParser } from "mailparser";
import { NotSignedIn, sessionRequest } from "../account/team_client.js";
import { readSession } from "../account/session.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";
import { forgetItems, itemCount, itemReader, memoryCount } from "./items.js";
import { FORWARDING as NAME, MAIL_CHECK_MS, NAME as IMAP } from "./gmail_imap.js";
import { runningScan, startScan } from "./scans.js";
import { addStats, changeConnector, readConnector } from "./state.js";

export const KEY_ACCOUNT = "gmail-forwarding-device-key";
const FOLDER = "Gmail";
const FORWARDING_SETTINGS_URL = "https://mail.google.com/mail/u/0/#settings/fwdandpop";
const CONFIRMATION_FROM = /forwarding-noreply@google\.com/i;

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

function confirmationOf(mail) {
  if (!CONFIRMATION_FROM.test(mail.from?.text ?? "")) return null;
  const text = mail.text ?? "";
  const code = /confirmation code:\s*(\d+)/i.exec(text)?.[1] ?? null;
  const link = /(https:\/\/mail(?:-settings)?\.google\.com\/\S+)/i.exec(text)?.[1] ?? null;
  const gmailAddress = /(\S+@\S+) has requested to automatically forward/i.exec(text)?.[1] ?? null;
  return code || link ? { code, link, gmailAddress } : null;
}

async function collect(context, progress = () => {}) {
  const { db } = context;
  const saved = await readKey(context, KEY_ACCOUNT);
  if (!saved) return { ok: false, error: "password_missing" };
  let inbound;
  try {
    inbound = await sessionRequest(context, "GET", "/v1/mail/inbound");
  } catch (error) {
    return failure(error);
  }
  const messages = Array.isArray(inbound.messages) ? inbound.messages : [];
  const reader = await itemReader(context, NAME, FOLDER);
  const done = [];
  let memoriesInserted = 0;
  for (const [index, message] of messages.entries()) {
    progress(index, messages.length);
    let mail;
    try {
      mail = await simpleParser(openSealed(saved.key, message.sealed));
    } catch {
      context.log?.("gmail forwarding: a collected message could not be opened");
      continue;
    }
    done.push(message.id);
    const confirmation = confirmationOf(mail);
    const { settings } = readConnector(db, NAME);
    if (confirmation) {
      changeConnector(db, NAME, { settings: { ...settings, confirmation } });
      continue;
    }
    changeConnector(db, NAME, { settings: { ...settings, forwardingActive: true, gmailAddress: mail.to?.text ?? null } });
    const kept = await reader.keep({
      key: `forwarded ${message.id}`,
      title: mail.subject?.trim() || "(no subject)",
      date: mail.date ? mail.date.toISOString() : null,
      body: [`From: ${mail.from?.text ?? ""}`, `To: ${mail.to?.text ?? ""}`, "", (mail.text ?? "").trim()].join("\n"),
      source: `gmail:${mail.messageId ?? message.id}`,
    });
    memoriesInserted += kept.memories ?? 0;
  }
  if (done.length > 0) await sessionRequest(context, "POST", "/v1/mail/inbound/ack", { body: { ids: done } }).catch(() => {});
  addStats(db, NAME, { memoriesInserted, inboxCandidates: 0 });
  return { ok: true, fetched: done.length, memoriesInserted, inboxCandidates: 0, aiReady: reader.extractor !== "plain",
    waitingForAi: 0 };
}

export const routes = {
  async gmail_status(params, context) {
    const { db } = context;
    const signedIn = (await readSession(context)) !== null;
    let state = readConnector(db, NAME);
    if (signedIn && state.connected && params.remote === true) {
      try {
        const remote = await sessionRequest(context, "GET", "/v1/mail/forwarding");
        state = changeConnector(db, NAME, { settings: { ...state.settings, remote } });
      } catch {
        // The last known state stands while the team server does not answer.
      }
    }
    const { settings } = state;
    const remote = settings.remote ?? {};
    const scan = runningScan(context, NAME);
    return {
      connected: state.connected,
      signedIn,
      address: state.connected ? settings.address ?? null : null,
      forwardingActive: settings.forwardingActive === true || remote.forwardingActive === true,
      confirmation: settings.confirmation ?? null,
      connectedAt: settings.connectedAt ?? null,
      gmailAddress: settings.gmailAddress ?? settings.confirmation?.gmailAddress ?? null,
      syncing: scan !== null,
      syncDone: scan?.done ?? 0,
      syncTotal: scan?.total ?? 0,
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
      settings: { address: created.address, connectedAt: created.connectedAt ?? Date.now() } });
    return { ok: true, address: created.address };
  },

  async gmail_check_now(_params, context) {
    if (!readConnector(context.db, NAME).connected) return { ok: false, error: "not_connected" };
    return (await startScan(context, NAME, (progress) => collect(context, progress))) ?? { ok: false, error: "already_syncing" };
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
