// The token endpoint: a code is taken once (the same step marks it used, so
// two exchanges of one code cannot both win), and only by the app it was
// given to, at the address it was sent to, with the verifier of its
// challenge. A code presented again takes back what it was exchanged for.
// Access tokens are random and kept only as their hashes.
import { newToken, tokenHash } from "../core/ids.js";
import { recordAudit } from "../audit/record.js";
import { readForm, verifierMatches } from "./authorize.js";
import { findClient } from "./clients.js";

export const TOKEN_DAYS = 30;

function answer(res, status, body) {
  const text = JSON.stringify(body);
  res.writeHead(status, { "content-type": "application/json", "content-length": Buffer.byteLength(text), "cache-control": "no-store", pragma: "no-cache" });
  res.end(text);
}

const invalidGrant = (res, description) => answer(res, 400, { error: "invalid_grant", error_description: description });

async function exchange({ req, res }, context) {
  const fields = await readForm(req);
  if (fields.grant_type !== "authorization_code") return answer(res, 400, { error: "unsupported_grant_type", error_description: "only authorization_code is served" });
  for (const name of ["code", "redirect_uri", "client_id", "code_verifier"])
    if (typeof fields[name] !== "string" || fields[name] === "") return answer(res, 400, { error: "invalid_request", error_description: `${name} is required` });
  const client = await findClient(context, fields.client_id);
  if (!client) return answer(res, 401, { error: "invalid_client", error_description: "this app is not known" });
  const codeHash = tokenHash(fields.code);
  const now = context.now();
  const taken = await context.db.run("UPDATE oauth_codes SET used_at = ? WHERE code_hash = ? AND used_at IS NULL", [now, codeHash]);
  if (taken.changes !== 1) {
    await context.db.run("UPDATE oauth_tokens SET revoked_at = ? WHERE code_hash = ? AND revoked_at IS NULL", [now, codeHash]);
    return invalidGrant(res, "the code is not valid, or was used already");
  }
  const code = await context.db.get("SELECT * FROM oauth_codes WHERE code_hash = ?", [codeHash]);
  if (code.expires_at <= now) return invalidGrant(res, "the code has expired");
  if (code.client_id !== client.clientId) return invalidGrant(res, "the code was given to another app");
  if (code.redirect_uri !== fields.redirect_uri) return invalidGrant(res, "redirect_uri is not the one the code was sent to");
  if (!verifierMatches(fields.code_verifier, code.code_challenge)) return invalidGrant(res, "code_verifier does not match the challenge");
  const token = newToken();
  await context.db.run(
    "INSERT INTO oauth_tokens (token_hash, code_hash, client_id, user_id, scope, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
    [tokenHash(token), codeHash, client.clientId, code.user_id, code.scope, now, now + TOKEN_DAYS * 24 * 60 * 60 * 1000],
  );
  const user = await context.db.get("SELECT id, email, name FROM users WHERE id = ?", [code.user_id]);
  await recordAudit(context.db, { action: "credential.issued", actor: user, targetType: "oauth_token", targetLabel: client.name }, now);
  answer(res, 200, { access_token: token, token_type: "Bearer", expires_in: TOKEN_DAYS * 24 * 60 * 60, scope: code.scope });
}

// RFC 7009: the answer is the same whether or not the token was known.
async function revoke({ req, res }, context) {
  const fields = await readForm(req);
  if (typeof fields.token === "string" && fields.token !== "")
    await context.db.run("UPDATE oauth_tokens SET revoked_at = ? WHERE token_hash = ? AND revoked_at IS NULL", [context.now(), tokenHash(fields.token)]);
  answer(res, 200, {});
}

// The signed-in user behind a bearer token, or null.
export async function tokenHolder(context, header) {
  const token = /^Bearer ([A-Za-z0-9_-]{20,200})$/.exec(header ?? "")?.[1];
  if (!token) return null;
  const row = await context.db.get(
    `SELECT t.client_id, t.scope, t.expires_at, t.revoked_at, u.id, u.email, u.name, u.email_verified
     FROM oauth_tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = ?`,
    [tokenHash(token)],
  );
  if (!row || row.revoked_at !== null || row.expires_at <= context.now() || !row.email_verified) return null;
  const client = await findClient(context, row.client_id);
  return { user: { id: row.id, email: row.email, name: row.name }, clientId: row.client_id, clientName: client?.name ?? "An AI app", scope: row.scope };
}

export const tokenRoutes = [
  { method: "POST", path: "/oauth/token", auth: "none", raw: true, handler: exchange },
  { method: "POST", path: "/oauth/revoke", auth: "none", raw: true, handler: revoke },
];
