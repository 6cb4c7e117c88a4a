// The Taskel connection: the user's personal token, checked with Taskel
// before it is kept, lives in the key store; the settings keep only whether
// logging is on and whose account it is. No answer, log or error carries
// the token.
import { getSetting, setSetting } from "../../core/settings.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";

const SETTING = "bots.taskel";
export const TASKEL_URL_SETTING = "bots.taskel_url";
export const DEFAULT_TASKEL_URL = "https://taskel.app";
const TOKEN_KEY = "taskel";
const CHECK_TIMEOUT_MS = 15_000;

function baseOf(db) {
  return (getSetting(db, TASKEL_URL_SETTING) || DEFAULT_TASKEL_URL).replace(/\/+$/, "");
}

async function state(context) {
  const kept = getSetting(context.db, SETTING) ?? {};
  const saved = await readKey(context, TOKEN_KEY);
  if (!saved) return { connected: false, enabled: false, user: null, hint: null, app_url: baseOf(context.db), holder: null };
  return {
    connected: true,
    enabled: kept.enabled !== false,
    user: kept.user ?? null,
    // Four characters tell tokens apart; a short token shows none.
    hint: saved.key.length >= 12 ? saved.key.slice(-4) : null,
    app_url: baseOf(context.db),
    holder: saved.holder,
  };
}

// What the ticket log needs, Taskel's address and the token, while logging
// is on; else null. The setting is read first, so a run's end reads the key
// store only when Taskel is connected with logging on.
export async function taskelLogging(context) {
  const kept = getSetting(context.db, SETTING);
  if (!kept || kept.enabled === false) return null;
  const saved = await readKey(context, TOKEN_KEY);
  return saved ? { base: baseOf(context.db), token: saved.key } : null;
}

// The account the token belongs to, as Taskel answers it.
async function checkToken(context, token) {
  const fetchFn = context.fetch ?? fetch;
  let response;
  try {
    response = await fetchFn(`${baseOf(context.db)}/api/v1/me`, {
      headers: { authorization: `Bearer ${token}`, accept: "application/json" },
      signal: AbortSignal.timeout(CHECK_TIMEOUT_MS),
    });
  } catch {
    throw new Error("Taskel could not be reached. Try again in a moment.");
  }
  if (response.status === 401 || response.status === 403) throw new Error("Taskel did not accept that token. Check it and paste it again.");
  if (!response.ok) throw new Error(`Taskel answered with an error (status ${response.status}). Try again in a moment.`);
  const answer = await response.json().catch(() => ({}));
  const name = answer?.user?.name ?? answer?.name;
  return { name: typeof name === "string" && name ? name : null };
}

export async function bots_taskel_set(params, context) {
  const given = ["enabled", "token", "disconnect"].filter((key) => key in params);
  if (given.length !== 1) throw new Error("Send one of enabled, token or disconnect.");
  if ("disconnect" in params) {
    if (params.disconnect !== true) throw new Error("disconnect must be true.");
    await removeKey(context, TOKEN_KEY);
    setSetting(context.db, SETTING, null);
  } else if ("token" in params) {
    const token = typeof params.token === "string" ? params.token.trim() : "";
    if (!token) throw new Error("Paste your Taskel token first.");
    const user = await checkToken(context, token);
    await saveKey(context, TOKEN_KEY, token);
    setSetting(context.db, SETTING, { enabled: true, user });
  } else {
    if (typeof params.enabled !== "boolean") throw new Error("enabled must be true or false.");
    if (!(await readKey(context, TOKEN_KEY))) throw new Error("Connect Taskel first.");
    setSetting(context.db, SETTING, { ...(getSetting(context.db, SETTING) ?? {}), enabled: params.enabled });
  }
  return state(context);
}

export const routes = {
  bots_taskel_get: (_params, context) => state(context),
  bots_taskel_set,
};
