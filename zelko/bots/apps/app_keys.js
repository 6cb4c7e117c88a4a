// The keys of apps brought over from other AI tools: kept in the key store
// under the app's name, added to the app's settings, headers or address only
// as it starts.
import { readKey } from "../../models/keys.js";

export const keyAccount = (name, key) => `bots-app:${name}:${key}`;

/** The server as it starts: the plain settings with the stored keys added. */
export async function withKeys(context, server) {
  if (!server.imported) return server;
  const env = { ...server.env };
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
