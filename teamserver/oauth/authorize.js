// The authorization endpoint (RFC 6749 with PKCE, RFC 7636): the app sends
// the user here; the user signs in and approves; the browser goes back to
// the app's registered address with a code that works once, for a minute,
// and only with the verifier whose S256 challenge came here.
import { createHash, timingSafeEqual } from "node:crypto";
import { newToken, tokenHash } from "../core/ids.js";
import { Refusal } from "../core/refusal.js";
import { readBody } from "../core/http.js";
import { recordAudit } from "../audit/record.js";
import { accountByPassword } from "../accounts/index.js";
import { findClient } from "./clients.js";
import { approvalPage, problemPage } from "./pages.js";

export const CODE_SECONDS = 60;
export const SCOPE = "mcp";
const CHALLENGE = /^[A-Za-z0-9_-]{43,128}$/;
const VERIFIER = /^[A-Za-z0-9._~-]{43,128}$/;

export async function readForm(req, limit = 64 * 1024) {
  const type = String(req.headers["content-type"] ?? "");
  const text = await readBody(req, limit);
  if (type.startsWith("application/json")) {
    try {
      const value = JSON.parse(text);
      return value && typeof value === "object" && !Array.isArray(value) ? value : {};
    } catch {
      return {};
    }
  }
  return Object.fromEntries(new URLSearchParams(text));
}

export function challengeOf(verifier) {
  return createHash("sha256").update(verifier).digest("base64url");
}

export function verifierMatches(verifier, challenge) {
  if (typeof verifier !== "string" || !VERIFIER.test(verifier)) return false;
  const made = Buffer.from(challengeOf(verifier));
  const held = Buffer.from(challenge);
  return made.length === held.length && timingSafeEqual(made, held);
}

function back(res, redirectUri, members) {
  const target = new URL(redirectUri);
  for (const [name, value] of Object.entries(members)) if (value !== undefined && value !== null) target.searchParams.set(name, value);
  res.writeHead(302, { location: target.toString(), "cache-control": "no-store", "referrer-policy": "no-referrer" });
  res.end();
}

// The checks of RFC 6749 4.1.2.1: an unknown app or an address it did not
// register is told to the user, never sent anywhere; any other fault goes
// back to the app's address with the state.
async function checked(context, res, fields) {
  const client = await findClient(context, fields.client_id);
  if (!client) return problemPage(res, 400, "This app is not known to the team server, so it cannot be connected.");
  if (typeof fields.redirect_uri !== "string" || !client.redirectUris.includes(fields.redirect_uri))
    return problemPage(res, 400, "The address this app asked to return to is not the one it registered, so the sign-in stops here.");
  const state = typeof fields.state === "string" ? fields.state.slice(0, 500) : undefined;
  const fail = (error, description) => back(res, fields.redirect_uri, { error, error_description: description, state });
  if (fields.response_type !== "code") return fail("unsupported_response_type", "only response_type=code is served");
  if (fields.code_challenge_method !== "S256") return fail("invalid_request", "code_challenge_method must be S256");
  if (typeof fields.code_challenge !== "string" || !CHALLENGE.test(fields.code_challenge)) return fail("invalid_request", "code_challenge must be an S256 challenge");
  const scope = fields.scope === undefined || fields.scope === "" ? SCOPE : fields.scope;
  if (scope.split(" ").some((part) => part !== SCOPE)) return fail("invalid_scope", `the only scope is ${SCOPE}`);
  const request = {
    response_type: "code", client_id: client.clientId, redirect_uri: fields.redirect_uri, code_challenge: fields.code_challenge,
    code_challenge_method: "S256", scope, state,
  };
  return { client, request, fail };
}

async function showApproval({ res, query }, context) {
  const ok = await checked(context, res, query);
  if (ok) approvalPage(res, ok);
}

async function approve({ req, res, ip }, context) {
  const fields = await readForm(req);
  const ok = await checked(context, res, fields);
  if (!ok) return;
  const { client, request, fail } = ok;
  if (fields.decision !== "approve") return fail("access_denied", "the user did not approve");
  let user;
  try {
    user = await accountByPassword({ body: { email: fields.email, password: fields.password }, ip }, context);
  } catch (error) {
    if (!(error instanceof Refusal)) throw error;
    return approvalPage(res, { client, request, email: typeof fields.email === "string" ? fields.email : "", error: `Not signed in: ${error.message}.`, status: error.status });
  }
  const code = newToken();
  const now = context.now();
  await context.db.run(
    "INSERT INTO oauth_codes (code_hash, client_id, user_id, redirect_uri, code_challenge, scope, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
    [tokenHash(code), client.clientId, user.id, request.redirect_uri, request.code_challenge, request.scope, now + CODE_SECONDS * 1000],
  );
  await recordAudit(context.db, { action: "credential.issued", actor: { id: user.id, email: user.email, name: user.name }, targetType: "oauth_code", targetLabel: client.name }, now);
  back(res, request.redirect_uri, { code, state: request.state });
}

export const authorizeRoutes = [
  { method: "GET", path: "/oauth/authorize", auth: "none", raw: true, handler: showApproval },
  { method: "POST", path: "/oauth/authorize", auth: "none", raw: true, handler: approve },
];
