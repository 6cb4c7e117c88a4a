// Google sign-in through the identity provider, with PKCE (S256): the
// provider's page opens in the system browser, the product's site hands the
// result back as tavroai://auth/callback, and the code is only taken when the
// callback carries the state of an attempt this page started, recently.
import { googleSignInSettings } from "../api/pageSettings";

export const PKCE_KEY = "tavro-auth0-pkce-v1";
/** How long an attempt may wait for its callback. */
export const PKCE_LIFETIME_MS = 600_000;

export type PkceRecord = { version: 1; codeVerifier: string; state: string; createdAt: number };
export type GoogleCallback = { code: string; codeVerifier: string; redirectUri: string };

export const CALLBACK_TEXTS = {
  invalid: "Invalid Google callback.",
  cancelled: "Google sign in was cancelled.",
  noCode: "Google did not return an authorization code.",
  expired: "Google sign in expired. Try again.",
  notSetUp: "Google sign in is not set up in this build.",
} as const;

export function toBase64Url(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

export function randomBase64Url(byteCount: number): string {
  return toBase64Url(crypto.getRandomValues(new Uint8Array(byteCount)));
}

export async function pkceChallenge(verifier: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier));
  return toBase64Url(new Uint8Array(digest));
}

export async function startGoogleSignIn(open: (url: string) => Promise<unknown>): Promise<void> {
  const { domain, clientId, redirectUri } = googleSignInSettings();
  if (domain === "" || clientId === "") throw new Error(CALLBACK_TEXTS.notSetUp);
  const codeVerifier = randomBase64Url(32);
  const state = randomBase64Url(24);
  const challenge = await pkceChallenge(codeVerifier);
  const record: PkceRecord = { version: 1, codeVerifier, state, createdAt: Date.now() };
  localStorage.setItem(PKCE_KEY, JSON.stringify(record));
  const query = new URLSearchParams([
    ["client_id", clientId],
    ["response_type", "code"],
    ["redirect_uri", redirectUri],
    ["scope", "openid profile email"],
    ["code_challenge", challenge],
    ["code_challenge_method", "S256"],
    ["state", state],
    ["connection", "google-oauth2"],
    ["prompt", "select_account"],
  ]);
  await open(`https://${domain}/authorize?${query}`);
}

const filled = (value: unknown): value is string => typeof value === "string" && value !== "";

export function readPkceRecord(): PkceRecord | null {
  let record: Partial<PkceRecord> | null;
  try {
    const text = localStorage.getItem(PKCE_KEY);
    if (text === null) return null;
    record = JSON.parse(text);
  } catch {
    return null;
  }
  if (record === null || typeof record !== "object" || record.version !== 1) return null;
  if (!filled(record.codeVerifier) || !filled(record.state)) return null;
  const createdAt = typeof record.createdAt === "number" ? record.createdAt : 0;
  if (Date.now() - createdAt > PKCE_LIFETIME_MS) return null;
  return record as PkceRecord;
}

export function readGoogleCallback(callbackUrl: string): GoogleCallback {
  let url: URL;
  try {
    url = new URL(callbackUrl);
  } catch {
    throw new Error(CALLBACK_TEXTS.invalid);
  }
  if (url.protocol !== "tavroai:" || url.host !== "auth" || url.pathname !== "/callback") {
    throw new Error(CALLBACK_TEXTS.invalid);
  }
  const query = url.searchParams;
  if (filled(query.get("error"))) throw new Error(query.get("error_description") || CALLBACK_TEXTS.cancelled);
  const code = query.get("code");
  if (!filled(code)) throw new Error(CALLBACK_TEXTS.noCode);
  const record = readPkceRecord();
  if (record === null || record.state !== query.get("state")) throw new Error(CALLBACK_TEXTS.expired);
  localStorage.removeItem(PKCE_KEY);
  return { code, codeVerifier: record.codeVerifier, redirectUri: googleSignInSettings().redirectUri };
}
