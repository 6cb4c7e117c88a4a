// The keys of the MCP servers for bots, kept in the key store and never in
// the server's database: the keys of apps brought over from other AI tools,
// under the app's name, and the values of every server's environment, whose
// names alone stay in its settings (`env_keys`). Both are added to the
// server's settings, headers or address only as it starts.
import { readKey, removeKey, saveKey } from "../../models/keys.js";

export const keyAccount = (name, key) => `bots-app:${name}:${key}`;
export const envAccount = (name, key) => keyAccount(name, `env:${key}`);
// Values a database of an earlier build held in plain text wait here, from
// the upgrade until the start moves them into the key store.
export const MOVING_TABLE = "bot_mcp_env_moving";

function movingValue(db, name, key) {
  return db.prepare(`SELECT value FROM ${MOVING_TABLE} WHERE server = ? AND key = ?`).pluck().get(name, key) ?? null;
}

/** The server as it is stored: its environment's values saved as keys. */
export async function storedForm(context, server) {
  const { env = {}, ...rest } = server;
  for (const [key, value] of Object.entries(env)) await saveKey(context, envAccount(server.name, key), value);
  return { ...rest, env_keys: Object.keys(env) };
}

/** Removes the stored values of the server's environment, all or those not in `kept`. */
export async function removeEnvKeys(context, server, kept = []) {
  for (const key of server.env_keys ?? []) if (!kept.includes(key)) await removeKey(context, envAccount(server.name, key));
}

/** Moves the values an upgrade left waiting into the key store. */
export async function moveWaitingEnv(context) {
  const { db } = context;
  const rows = db.prepare(`SELECT server, key, value FROM ${MOVING_TABLE}`).all();
  db.pragma("secure_delete = ON");
  for (const row of rows) {
    await saveKey(context, envAccount(row.server, row.key), row.value);
    db.prepare(`DELETE FROM ${MOVING_TABLE} WHERE server = ? AND key = ?`).run(row.server, row.key);
  }
  return rows.length;
}

/** The server as it starts: the plain settings with the stored keys added. */
export async function withKeys(context, server) {
  const env = { ...server.env };
  for (const key of server.env_keys ?? []) {
    const kept = await readKey(context, envAccount(server.name, key));
    const value = kept?.key ?? movingValue(context.db, server.name, key);
    if (value !== null) env[key] = value;
  }
  if (!server.imported) return { ...server, env };
  const headers = { ...server.headers };
  const address = server.url ? new URL(server.url) : null;
  for (const need of server.imported.needs) {
    const kept = await readKey(context, keyAccount(server.name, need.key));
    if (!kept) continue;
    if (need.at === "header") headers[need.key] = kept.key;
    else if (need.at === "bearer") headers.Authorization = `Bearer ${kept.key}`;
    else if (need.at === "query") address.searchParams.set(need.key, kept.key);
    else env[need.key] = kept.key;
  }
  return address ? { ...server, url: address.href, headers } : { ...server, env };
}
