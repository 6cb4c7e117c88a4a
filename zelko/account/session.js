// The signed-in session with the team server. Its token lives where provider
// keys live (the system keyring, else an owner-only file); the settings keep
// only the address, the user and the expiry.
import { getSetting, setSetting } from "../core/settings.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";

const TOKEN_KEY = "team-session";
const SESSION_SETTING = "account.session";

export async function saveSession(context, { baseUrl, token, user, expiresAt }) {
  await saveKey(context, TOKEN_KEY, token);
  setSetting(context.db, SESSION_SETTING, { baseUrl, user: user ?? null, expiresAt: expiresAt ?? null });
}

// { baseUrl, user, expiresAt, token }, or null when no one is signed in.
export async function readSession(context) {
  const kept = getSetting(context.db, SESSION_SETTING);
  if (!kept?.baseUrl) return null;
  const saved = await readKey(context, TOKEN_KEY);
  return saved ? { ...kept, token: saved.key } : null;
}

export async function forgetSession(context) {
  await removeKey(context, TOKEN_KEY);
  setSetting(context.db, SESSION_SETTING, null);
}
