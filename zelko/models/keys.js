// Provider keys. They live in the system keyring (the Secret Service over
// D-Bus); where no keyring service answers, in an owner-only file of the
// data folder. Nothing here logs a key or puts one in an error text.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { readJsonObject, serialised } from "./files.js";

export const KEY_FILE = "provider-keys.json";
export const KEYRING_SERVICE = "tavro";
// How long a keyring call may take before it counts as not answering; the
// setting lets a test on a loaded machine wait for a slow daemon.
function keyringTimeoutMs() {
  const setting = Number(process.env.TAVRO_KEYRING_TIMEOUT_MS);
  return Number.isFinite(setting) && setting > 0 ? setting : 5_000;
}

// A keyring that is there but did not answer in time. Its key does not go to
// the plain file: the save fails with this reason instead.
export class KeyringTimeout extends Error {
  constructor() {
    super("the system keyring did not answer in time");
    this.code = "keyring_timeout";
  }
}

// Runs one keyring call with the deadline; the signal lets the system
// keyring give its call up too. The timer holds the process open while the
// call runs (AbortSignal.timeout's would not), so a caller always hears back.
async function withDeadline(call) {
  const controller = new AbortController();
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new KeyringTimeout());
    }, keyringTimeoutMs());
  });
  try {
    return await Promise.race([call(controller.signal), late]);
  } finally {
    clearTimeout(timer);
  }
}

let keyringModule;
async function keyringEntry(account) {
  keyringModule ??= import("@napi-rs/keyring").catch(() => null);
  const module = await keyringModule;
  if (!module) throw new Error("no keyring library");
  return new module.AsyncEntry(KEYRING_SERVICE, account);
}

// The Secret Service through @napi-rs/keyring.
export const systemKeyring = {
  async get(account, signal) {
    return (await keyringEntry(account)).getPassword(signal);
  },
  async set(account, secret, signal) {
    await (await keyringEntry(account)).setPassword(secret, signal);
  },
  async delete(account, signal) {
    await (await keyringEntry(account)).deletePassword(signal);
  },
};

// The keyring in force, each of its calls under the deadline, so a keyring
// that never answers cannot hold a route.
function keyringOf(context) {
  const keyring = context.keyring ?? systemKeyring;
  return {
    get: (account) => withDeadline((signal) => keyring.get(account, signal)),
    set: (account, secret) => withDeadline((signal) => keyring.set(account, secret, signal)),
    delete: (account) => withDeadline((signal) => keyring.delete(account, signal)),
  };
}

function keyFile(context) {
  return path.join(context.dataDir, KEY_FILE);
}

function readKeyFile(context) {
  try {
    return readJsonObject(keyFile(context)) ?? {};
  } catch {
    return {};
  }
}

function changeKeyFile(context, change) {
  const file = keyFile(context);
  return serialised(file, () => {
    const keys = readKeyFile(context);
    if (!change(keys)) return;
    if (Object.keys(keys).length === 0) fs.rmSync(file, { force: true });
    else writeFileAtomic(file, JSON.stringify(keys, null, 2), { mode: 0o600, makeFolder: true });
  });
}

function dropFromFile(context, provider) {
  return changeKeyFile(context, (keys) => provider in keys && delete keys[provider]);
}

// Saves the key and answers where it went: "keyring" or "file".
export async function saveKey(context, provider, key) {
  try {
    await keyringOf(context).set(provider, key);
    await dropFromFile(context, provider);
    return "keyring";
  } catch (error) {
    if (error instanceof KeyringTimeout) throw error;
    await changeKeyFile(context, (keys) => {
      keys[provider] = key;
      return true;
    });
    return "file";
  }
}

// { key, holder } for the saved key of the provider, or null.
export async function readKey(context, provider) {
  try {
    const key = await keyringOf(context).get(provider);
    if (typeof key === "string" && key !== "") return { key, holder: "keyring" };
  } catch {
    // No keyring service: the file is the only place a key can be.
  }
  const key = readKeyFile(context)[provider];
  return typeof key === "string" && key !== "" ? { key, holder: "file" } : null;
}

export async function removeKey(context, provider) {
  try {
    await keyringOf(context).delete(provider);
  } catch {
    // Nothing to remove where no keyring answers.
  }
  await dropFromFile(context, provider);
}

// Enough of a key to tell it apart, never enough to use it.
export function keyHint(key) {
  return key.length >= 8 ? `…${key.slice(-4)}` : "…";
}
