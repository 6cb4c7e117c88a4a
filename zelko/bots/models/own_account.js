// The user's RunPod account: its key is checked against RunPod before it is
// kept (in the models key store, never in the settings), and the credit
// left is read for the own-model view.
import { errorText } from "../../core/reply.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { clockOf } from "../routines/routines.js";
import { runpodBalance } from "./runpod.js";

export const RUNPOD_KEY_ACCOUNT = "own:runpod";
// The page polls the view; a poll within this time is answered from the
// last account read, and a view asked for fresh reads RunPod again.
export const ACCOUNT_HELD_MS = 60_000;
const held = new WeakMap();

const failed = (code, message, hint) => ({ ok: false, error: { code, message, hint } });

export async function runpodKey(context) {
  return (await readKey(context, RUNPOD_KEY_ACCOUNT))?.key ?? null;
}

export async function bots_own_connect(params, context) {
  const key = typeof params?.key === "string" ? params.key.trim() : "";
  if (key === "") return failed("empty", "Paste your RunPod key first.");
  if (/\s/.test(key)) return failed("invalid", "That does not look like a RunPod key.", "Paste it again without spaces.");
  const checked = await runpodBalance(context, key);
  if (!checked.ok) return checked;
  try {
    await saveKey(context, RUNPOD_KEY_ACCOUNT, key);
  } catch (error) {
    return failed("failed", `The key could not be saved: ${errorText(error)}.`, "Check that your system keyring is unlocked.");
  }
  return { ok: true, account: { balance: checked.balance } };
}

export async function bots_own_disconnect(_params, context) {
  await removeKey(context, RUNPOD_KEY_ACCOUNT);
  return { ok: true };
}

// The view's account members: whether a key is kept, and the credit left or
// why it cannot be read.
export async function accountView(context, fresh) {
  const saved = await readKey(context, RUNPOD_KEY_ACCOUNT);
  const key = saved?.key ?? null;
  if (!key) return { connected: false };
  const holder = { key_holder: saved.holder };
  const now = clockOf(context).now();
  const last = held.get(context);
  if (!fresh && last?.key === key && now - last.at < ACCOUNT_HELD_MS) return { ...last.view, ...holder };
  const balance = await runpodBalance(context, key);
  const view = balance.ok
    ? { connected: true, account: { balance: balance.balance } }
    : { connected: true, account_error: balance.error };
  held.set(context, { key, at: now, view });
  return { ...view, ...holder };
}

export const routes = { bots_own_connect, bots_own_disconnect };
