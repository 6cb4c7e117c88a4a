// Signing AI apps in to the user's cloud memory: OAuth 2.0 authorization
// codes with PKCE (S256 only), the apps' own registration, and the metadata
// by which an MCP client finds all of it.
import { Refusal } from "../core/refusal.js";
import { takeAttempt } from "../core/rate_limit.js";
import { readForm, SCOPE, authorizeRoutes } from "./authorize.js";
import { registerClient } from "./clients.js";
import { migrations } from "./migrations.js";
import { tokenRoutes } from "./token.js";

function json(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, { "content-type": "application/json", "content-length": Buffer.byteLength(text), "cache-control": "no-store" });
  res.end(text);
}

async function register({ req, res, ip }, context) {
  const fields = await readForm(req);
  try {
    await takeAttempt(context.db, [["clientRegister", `ip:${ip}`]], context.now());
  } catch (error) {
    if (error instanceof Refusal) return json(res, 429, { error: "slow_down", error_description: error.message });
    throw error;
  }
  const { status, answer } = await registerClient(context, fields);
  json(res, status, answer);
}

// RFC 8414.
function serverMetadata({ res }, context) {
  const base = context.config.publicUrl;
  json(res, 200, {
    issuer: base,
    authorization_endpoint: `${base}/oauth/authorize`,
    token_endpoint: `${base}/oauth/token`,
    registration_endpoint: `${base}/oauth/register`,
    revocation_endpoint: `${base}/oauth/revoke`,
    response_types_supported: ["code"],
    grant_types_supported: ["authorization_code"],
    code_challenge_methods_supported: ["S256"],
    token_endpoint_auth_methods_supported: ["none"],
    scopes_supported: [SCOPE],
  });
}

// RFC 9728: the MCP endpoint and who signs in to it.
function resourceMetadata({ res }, context) {
  const base = context.config.publicUrl;
  json(res, 200, { resource: `${base}/mcp`, authorization_servers: [base], scopes_supported: [SCOPE], bearer_methods_supported: ["header"] });
}

export const oauth = {
  migrations,
  routes: [
    ...authorizeRoutes,
    ...tokenRoutes,
    { method: "POST", path: "/oauth/register", auth: "none", raw: true, handler: register },
    { method: "GET", path: "/.well-known/oauth-authorization-server", auth: "none", raw: true, handler: serverMetadata },
    { method: "GET", path: "/.well-known/oauth-protected-resource", auth: "none", raw: true, handler: resourceMetadata },
    { method: "GET", path: "/.well-known/oauth-protected-resource/mcp", auth: "none", raw: true, handler: resourceMetadata },
  ],
};
