// The keys of apps brought over from other AI tools: kept in the key store
// under the app's name, added to the app's settings only as its process starts.
import { readKey } from "../models/keys.js";

export const keyAccount = (name, key) => `bots-app:${name}:${key}`;

/** The server as its process starts: the plain settings with the stored keys added. */
export async function withKeys(context, server) {
  if (!server.imported) return server;
  const env = { ...server.env };
  for (const need of server.imported.needs) {
    const kept = await readKey(context, keyAccount(server.name, need.key));
    if (kept) env[need.key] = kept.key;
  }
  return { ...server, env };
}
