// Google sign-in for the Drive connector: OAuth 2.0 with PKCE (S256) in the
// system browser, coming back to a one-time listener on 127.0.0.1 that lives
// only while the sign-in is pending. The client is the build's Google client
// (TAVRO_GOOGLE_CLIENT_ID, TAVRO_GOOGLE_CLIENT_SECRET); without one the
// sign-in is refused. The tokens live only in the models key store and are
// renewed shortly before they expire; nothing here logs or answers them.
import { createHash, randomBytes } from "node:crypto";
import http from "node:http";
import { getSetting } from "../core/settings.js";
import { readKey, removeKey, saveKey } from "../models/keys.js";
import { changeConnector, readConnector } from "./state.js";

export const NAME = "gdrive";
export const TOKEN_ACCOUNT = "google-drive-tokens";
export const ENDPOINTS_SETTING = "connectors.googleEndpoints";
export const DRIVE_SCOPE = "https://www.googleapis.com/auth/drive.readonly";
const SCOPES = ["openid", "email", DRIVE_SCOPE];
const DEFAULT_ENDPOINTS = {
  authorizeUrl: "https://accounts.google.com/o/oauth2/v2/auth",
  tokenUrl: "https://oauth2.googleapis.com/token",
  userinfoUrl: "https://openidconnect.googleapis.com/v1/userinfo",
  driveUrl: "https://www.googleapis.com/drive/v3",
};
export const SIGN_IN_MS = 10 * 60 * 1000;
// An access token this close to its end is renewed before it is used.
const RENEW_BEFORE_MS = 60 * 1000;
const REQUEST_TIMEOUT_MS = 20_000;

const pending = new WeakMap();
const renewing = new WeakMap();

export function googleEndpoints(db) {
  return { ...DEFAULT_ENDPOINTS, ...getSetting(db, ENDPOINTS_SETTING) };
}

export function googleClient(context) {
  const env = context.env ?? process.env;
  const clientId = env.TAVRO_GOOGLE_CLIENT_ID ?? "";
  return clientId === "" ? null : { clientId, clientSecret: env.TAVRO_GOOGLE_CLIENT_SECRET ?? "" };
}

function googleState(db) {
  return readConnector(db, NAME).settings.google ?? {};
}

function changeGoogle(db, change) {
  const { settings } = readConnector(db, NAME);
  changeConnector(db, NAME, { settings: { ...settings, google: { ...(settings.google ?? {}), ...change } } });
}

// What the status shows of the sign-in.
export function googleStatus(context) {
  const google = googleState(context.db);
  return {
    configured: googleClient(context) !== null,
    connected: google.connected === true,
    signingIn: pending.has(context),
    email: google.email ?? null,
    lastError: google.lastError ?? null,
  };
}

const base64url = (bytes) => bytes.toString("base64url");

// A token request; answers the provider's JSON, or throws with `code` set
// to the Google error code the status shows.
async function tokenRequest(context, form) {
  const { tokenUrl } = googleEndpoints(context.db);
  const client = googleClient(context);
  const body = new URLSearchParams({ ...form, client_id: client.clientId });
  if (client.clientSecret !== "") body.set("client_secret", client.clientSecret);
  let response;
  try {
    response = await fetch(tokenUrl, {
      method: "POST",
      headers: { "content-type": "application/x-www-form-urlencoded", accept: "application/json" },
      body,
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
  } catch {
    throw Object.assign(new Error("Google could not be reached"), { code: "unreachable" });
  }
  const answer = await response.json().catch(() => null);
  if (response.ok && typeof answer?.access_token === "string") return answer;
  const refused = response.status === 400 || response.status === 401;
  throw Object.assign(new Error("Google refused the sign-in"), { code: refused ? "refused" : "unreachable" });
}

function expiryOf(answer, now) {
  const seconds = Number.isFinite(answer.expires_in) && answer.expires_in > 0 ? answer.expires_in : 3600;
  return now + seconds * 1000;
}

async function accountEmail(context, accessToken) {
  try {
    const response = await fetch(googleEndpoints(context.db).userinfoUrl, {
      headers: { authorization: `Bearer ${accessToken}` },
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
    const profile = response.ok ? await response.json() : null;
    return typeof profile?.email === "string" ? profile.email : null;
  } catch {
    return null;
  }
}

function endSignIn(context) {
  const attempt = pending.get(context);
  if (!attempt) return;
  pending.delete(context);
  clearTimeout(attempt.timer);
  attempt.server.close();
  attempt.server.closeAllConnections?.();
}

// Turns the browser's return into saved tokens, or into the error code the
// status shows. Answers the text of the page the browser shows.
async function finishSignIn(context, attempt, query, now = Date.now()) {
  const failed = (code) => {
    changeGoogle(context.db, { lastError: code });
    return "Google sign-in did not finish. You can close this window and try again in Tavro.";
  };
  if (query.get("error")) return failed("access_denied");
  let answer;
  try {
    answer = await tokenRequest(context, {
      grant_type: "authorization_code",
      code: query.get("code") ?? "",
      code_verifier: attempt.verifier,
      redirect_uri: attempt.redirectUri,
    });
  } catch (error) {
    return failed(error.code === "refused" ? "access_denied" : "unreachable");
  }
  const granted = String(answer.scope ?? "").split(/\s+/);
  if (!granted.includes(DRIVE_SCOPE)) return failed("no_scopes_granted");
  const tokens = { accessToken: answer.access_token, refreshToken: answer.refresh_token ?? null,
    expiresAt: expiryOf(answer, now) };
  try {
    await saveKey(context, TOKEN_ACCOUNT, JSON.stringify(tokens));
  } catch {
    return failed("secure_storage_failed");
  }
  const email = await accountEmail(context, tokens.accessToken);
  changeGoogle(context.db, { connected: true, email, lastError: null });
  return "Signed in to Google. You can close this window and return to Tavro.";
}

function page(res, status, sentence) {
  res.writeHead(status, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" });
  res.end(`<!doctype html><meta charset="utf-8"><title>Tavro</title><p>${sentence}</p>`);
}

// Starts a sign-in; answers { ok, url } with the address to open in the
// browser, or the Google error code. A sign-in started again replaces the
// one pending.
export async function startSignIn(context) {
  if (!googleClient(context)) return { ok: false, error: "google_not_configured" };
  endSignIn(context);
  const verifier = base64url(randomBytes(32));
  const state = base64url(randomBytes(16));
  const attempt = { verifier, state, redirectUri: null, server: null, timer: null, finishing: false };
  attempt.server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname !== "/callback") return page(res, 404, "Not found.");
    // Only the browser's return of this very sign-in is taken, and only once.
    if (url.searchParams.get("state") !== state || attempt.finishing || pending.get(context) !== attempt)
      return page(res, 400, "This sign-in link is not the one Tavro is waiting for.");
    attempt.finishing = true;
    const sentence = await finishSignIn(context, attempt, url.searchParams)
      .catch(() => "Google sign-in did not finish. You can close this window and try again in Tavro.");
    page(res, 200, sentence);
    endSignIn(context);
  });
  try {
    await new Promise((resolve, reject) => {
      attempt.server.once("error", reject);
      attempt.server.listen(0, "127.0.0.1", resolve);
    });
  } catch {
    return { ok: false, error: "unreachable" };
  }
  attempt.server.unref();
  attempt.redirectUri = `http://127.0.0.1:${attempt.server.address().port}/callback`;
  attempt.timer = setTimeout(() => endSignIn(context), SIGN_IN_MS);
  attempt.timer.unref();
  pending.set(context, attempt);
  changeGoogle(context.db, { lastError: null });
  const url = new URL(googleEndpoints(context.db).authorizeUrl);
  url.search = new URLSearchParams({
    client_id: googleClient(context).clientId,
    redirect_uri: attempt.redirectUri,
    response_type: "code",
    scope: SCOPES.join(" "),
    code_challenge: createHash("sha256").update(verifier).digest("base64url"),
    code_challenge_method: "S256",
    state,
    access_type: "offline",
    prompt: "consent",
  }).toString();
  return { ok: true, url: url.href };
}

export function cancelSignIn(context) {
  endSignIn(context);
  return { ok: true };
}

async function savedTokens(context) {
  const saved = await readKey(context, TOKEN_ACCOUNT);
  if (!saved) return null;
  try {
    return JSON.parse(saved.key);
  } catch {
    return null;
  }
}

async function renew(context, tokens, now) {
  if (!tokens.refreshToken || !googleClient(context)) {
    changeGoogle(context.db, { lastError: "reauth_required" });
    return null;
  }
  let answer;
  try {
    answer = await tokenRequest(context, { grant_type: "refresh_token", refresh_token: tokens.refreshToken });
  } catch (error) {
    if (error.code === "refused") changeGoogle(context.db, { lastError: "reauth_required" });
    return null;
  }
  const next = { accessToken: answer.access_token, refreshToken: answer.refresh_token ?? tokens.refreshToken,
    expiresAt: expiryOf(answer, now) };
  await saveKey(context, TOKEN_ACCOUNT, JSON.stringify(next));
  return next;
}

// A live access token, renewed first when it is about to expire or when
// `force` says the last one was refused; null when Google must be signed in
// to again. Callers at the same moment share one renewal.
export async function accessToken(context, { force = false, now = Date.now() } = {}) {
  const tokens = await savedTokens(context);
  if (!tokens) return null;
  if (!force && tokens.expiresAt - RENEW_BEFORE_MS > now) return tokens.accessToken;
  if (!renewing.has(context)) {
    const renewal = renew(context, tokens, now).finally(() => renewing.delete(context));
    renewing.set(context, renewal);
  }
  return (await renewing.get(context))?.accessToken ?? null;
}

export async function signOut(context) {
  endSignIn(context);
  await removeKey(context, TOKEN_ACCOUNT);
  changeGoogle(context.db, { connected: false, email: null, lastError: null });
}
