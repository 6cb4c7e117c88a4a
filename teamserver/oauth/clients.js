// The OAuth clients: Tavro itself (a public client whose one redirect
// address is its own link), and the AI apps that register themselves as
// MCP clients do (RFC 7591). Every client is public: it proves itself by
// PKCE, never by a secret, and a redirect address is compared exactly with
// one it registered.
import { randomBytes } from "node:crypto";
import { refuse } from "../core/refusal.js";

export const TAVRO_CLIENT = { clientId: "tavro", name: "Tavro", redirectUris: ["tavro://openclaw-callback"] };
const MAX_URIS = 5;

export async function findClient(context, clientId) {
  if (typeof clientId !== "string" || clientId === "") return null;
  if (clientId === TAVRO_CLIENT.clientId) return TAVRO_CLIENT;
  const row = await context.db.get("SELECT client_id, name, redirect_uris FROM oauth_clients WHERE client_id = ?", [clientId]);
  return row ? { clientId: row.client_id, name: row.name, redirectUris: JSON.parse(row.redirect_uris) } : null;
}

// An address a code may be sent to: https, http to this machine only, or an
// app's own scheme; never one with a fragment.
function redirectFault(uri) {
  let url;
  try {
    url = new URL(uri);
  } catch {
    return "is not an address";
  }
  if (url.hash) return "has a fragment";
  if (url.protocol === "https:") return null;
  if (url.protocol === "http:") return ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname) ? null : "must use https unless it is on the app's own computer";
  if (["javascript:", "data:", "file:", "vbscript:", "blob:"].includes(url.protocol)) return "has a scheme no app may use";
  return null;
}

// The registration answer of RFC 7591, or its error.
export async function registerClient(context, body) {
  const uris = body?.redirect_uris;
  if (!Array.isArray(uris) || uris.length === 0 || uris.length > MAX_URIS || !uris.every((uri) => typeof uri === "string" && uri.length <= 2000))
    return { status: 400, answer: { error: "invalid_redirect_uri", error_description: `redirect_uris must list 1 to ${MAX_URIS} addresses` } };
  for (const uri of uris) {
    const fault = redirectFault(uri);
    if (fault) return { status: 400, answer: { error: "invalid_redirect_uri", error_description: `${uri} ${fault}` } };
  }
  const method = body.token_endpoint_auth_method ?? "none";
  if (method !== "none")
    return { status: 400, answer: { error: "invalid_client_metadata", error_description: "only public clients (token_endpoint_auth_method none) are registered" } };
  const name = typeof body.client_name === "string" && body.client_name.trim() !== "" ? body.client_name.trim().slice(0, 100) : "An AI app";
  const clientId = `app-${randomBytes(16).toString("base64url")}`;
  const now = context.now();
  await context.db.run("INSERT INTO oauth_clients (client_id, name, redirect_uris, created_at) VALUES (?, ?, ?, ?)", [clientId, name, JSON.stringify(uris), now]);
  return {
    status: 201,
    answer: {
      client_id: clientId, client_id_issued_at: Math.floor(now / 1000), client_name: name, redirect_uris: uris,
      token_endpoint_auth_method: "none", grant_types: ["authorization_code"], response_types: ["code"],
    },
  };
}

export function exactRedirect(client, uri) {
  if (typeof uri !== "string" || !client.redirectUris.includes(uri)) refuse(400, "redirect_uri is not the one this app registered");
  return uri;
}
