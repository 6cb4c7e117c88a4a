// Provider keys. They live in the system keyring (the Secret Service over
// D-Bus); only where no Secret Service is on the bus, in an owner-only file
// of the data folder. Nothing here logs a key or puts one in an error text.
import { execFile } from "node:child_process";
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
// keyring give its call up too. The deadline's timer holds the process open,
// so a caller that waits for nothing else still hears the time-out.
function withDeadline(call) {
  const controller = new AbortController();
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new KeyringTimeout());
    }, keyringTimeoutMs());
  });
  return Promise.race([call(controller.signal), late]).finally(() => clearTimeout(timer));
}

let keyringModule;
async function keyringEntry(account) {
  keyringModule ??= import("@napi-rs/keyring").catch(() => null);
  const module = await keyringModule;
  if (!module) throw new Error("no keyring library");
  return new module.AsyncEntry(KEYRING_SERVICE, account);
}

// Whether a Secret Service is on the session bus, owned or activatable. Only
// where none is may a key go to the plain file; a keyring that is there but
// refuses (a locked collection, a dismissed prompt) fails the save instead.
function busAddress(env) {
  if (env.DBUS_SESSION_BUS_ADDRESS) return env.DBUS_SESSION_BUS_ADDRESS;
  const socket = env.XDG_RUNTIME_DIR ? path.join(env.XDG_RUNTIME_DIR, "bus") : null;
  return socket && fs.existsSync(socket) ? `unix:path=${socket}` : null;
}

function askBus(address, method, args) {
  return new Promise((resolve) => {
    execFile(
      "dbus-send",
      [`--bus=${address}`, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
        `org.freedesktop.DBus.${method}`, ...args],
      { timeout: keyringTimeoutMs() },
      (error, stdout) => resolve(error ? { failed: error.code === "ENOENT" ? "no dbus-send" : "no bus" } : { stdout }),
    );
  });
}

export async function secretServicePresent(env = process.env) {
  const address = busAddress(env);
  if (!address) return false;
  const [owned, activatable] = await Promise.all([
    askBus(address, "NameHasOwner", ["string:org.freedesktop.secrets"]),
    askBus(address, "ListActivatableNames", []),
  ]);
  // Without the tool to ask, the bus might hold one: the key is not risked.
  if (owned.failed === "no dbus-send") return true;
  if (owned.failed) return false;
  return /boolean true/.test(owned.stdout) || (activatable.stdout ?? "").includes('"org.freedesktop.secrets"');
}

// The Secret Service through @napi-rs/keyring.
export const systemKeyring = {
  present: () => secretServicePresent(),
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
    present: () => (keyring.present ? keyring.present() : true),
    get: (account) => withDeadline((signal) => keyring.get(account, signal)),
    set: (account, secret) => withDeadline((signal) => keyring.set(account, secret, signal)),
    delete: (account) => withDeadline((signal) => keyring.delete(account, signal)),
  };
}

// A keyring that is there and refused the key: the save fails with its reason.
export class KeyringRefused extends Error {
  constructor(reason) {
    super(`The system keyring did not keep the key: ${reason}`);
    this.code = "keyring_refused";
  }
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

// Saves the key and answers where it went: "keyring" or, where no Secret
// Service is on the bus, "file". A keyring copy left from before the keyring
// went away is dropped when it comes back, since the file's key is newer.
export async function saveKey(context, provider, key) {
  const keyring = keyringOf(context);
  if (!(await keyring.present())) {
    await changeKeyFile(context, (keys) => {
      keys[provider] = key;
      return true;
    });
    return "file";
  }
  try {
    await keyring.set(provider, key);
  } catch (error) {
    if (error instanceof KeyringTimeout) throw error;
    throw new KeyringRefused(error instanceof Error ? error.message : String(error));
  }
  await dropFromFile(context, provider);
  return "keyring";
}

// { key, holder } for the saved key of the provider, or null. A key in the
// file was saved while no keyring answered, so it is newer than any keyring
// copy, which goes once the keyring can be reached.
export async function readKey(context, provider) {
  const keyring = keyringOf(context);
  const inFile = readKeyFile(context)[provider];
  if (typeof inFile === "string" && inFile !== "") {
    await keyring.delete(provider).catch(() => {});
    return { key: inFile, holder: "file" };
  }
  try {
    const key = await keyring.get(provider);
    if (typeof key === "string" && key !== "") return { key, holder: "keyring" };
  } catch {
    // No keyring that answers: no key but the file's.
  }
  return null;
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
