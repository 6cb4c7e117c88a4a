// API models of "My models": the custom OpenAI-compatible servers the user
// saved, seen by name, address, model and whether a key is kept; renamed,
// copied with their key, removed with their key.
import { errorText } from "../../core/reply.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { findServer, newServerId, readServers, removeServer, serverKeyAccount, writeServers } from "./ai_settings.js";
import { MAX_NAME_CHARS } from "./custom_servers.js";

const COPY_SUFFIX = " copy";

const failed = (message, hint) => ({ ok: false, error: { code: "failed", message, hint } });
const GONE = failed("That API model is no longer there.", "Close this and look at the list again.");

function hostOf(origin) {
  try {
    return new URL(origin).host;
  } catch {
    return origin;
  }
}

const keyMembers = (saved) => ({ needs_key: saved !== null, key_holder: saved?.holder ?? null });

export function apiConfigs(context) {
  const servers = readServers(context.db).filter((s) => s.custom === true);
  return Promise.all(servers.map(async (server) => ({
    id: server.id,
    name: server.name,
    host: hostOf(server.origin),
    model_id: server.models?.[0]?.id ?? null,
    base_url: server.origin,
    ...keyMembers(await readKey(context, serverKeyAccount(server.id))),
  })));
}

function apiModel(db, id) {
  const server = typeof id === "string" ? findServer(db, id) : null;
  return server?.custom === true ? server : null;
}

export async function bots_own_api_rename(params, context) {
  const server = apiModel(context.db, params?.id);
  if (!server) return GONE;
  const name = typeof params.name === "string" ? params.name.trim() : "";
  if (name === "" || name.length > MAX_NAME_CHARS) return failed(`Give it a name of up to ${MAX_NAME_CHARS} characters.`);
  writeServers(context.db, readServers(context.db).map((s) => (s.id === server.id ? { ...s, name } : s)));
  return { ok: true };
}

// The copy gets its own id and its own copy of the key, so removing one
// never takes the other's key along.
export async function bots_own_api_duplicate(params, context) {
  const server = apiModel(context.db, params?.id);
  if (!server) return GONE;
  const id = newServerId("custom");
  const key = (await readKey(context, serverKeyAccount(server.id)))?.key ?? null;
  if (key) {
    try {
      await saveKey(context, serverKeyAccount(id), key);
    } catch (error) {
      return failed(`The key could not be copied: ${errorText(error)}.`, "Check that your system keyring is unlocked.");
    }
  }
  const name = `${server.name.slice(0, MAX_NAME_CHARS - COPY_SUFFIX.length)}${COPY_SUFFIX}`;
  writeServers(context.db, [...readServers(context.db), { ...server, id, name }]);
  return { ok: true, id };
}

// Bots and chats that used it go back to the default with the server.
export async function bots_own_api_remove(params, context) {
  const server = apiModel(context.db, params?.id);
  if (!server) return GONE;
  removeServer(context.db, server.id);
  await removeKey(context, serverKeyAccount(server.id));
  return { ok: true };
}

export const routes = { bots_own_api_rename, bots_own_api_duplicate, bots_own_api_remove };
