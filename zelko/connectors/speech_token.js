// Short-lived tokens for the page's streaming speech-to-text. The speech
// service is a setting (its grant address); its key lives only in the
// models key store. Voice is for signed-in users; the token is handed to
// the page and kept nowhere here.
import { readSession } from "../account/session.js";
import { getSetting } from "../core/settings.js";
import { readKey } from "../models/keys.js";

export const SERVICE_SETTING = "connectors.speechService";
export const KEY_ACCOUNT = "speech-service-key";
export const TOKEN_SECONDS = 600;
const REQUEST_TIMEOUT_MS = 10_000;

const NOT_SET_UP = { ok: false, unavailable: true, error: "Voice is not set up in this build." };
const UNREACHABLE = { ok: false, unavailable: true, error: "The voice service could not be reached." };

export const routes = {
  async stt_token(_params, context) {
    if ((await readSession(context)) === null)
      return { ok: false, signedIn: false, code: "sign_in_required", error: "Sign in to use voice." };
    const service = getSetting(context.db, SERVICE_SETTING);
    const key = (await readKey(context, KEY_ACCOUNT))?.key;
    if (typeof service?.grantUrl !== "string" || !key) return NOT_SET_UP;
    let answer;
    try {
      const response = await fetch(service.grantUrl, {
        method: "POST",
        headers: { authorization: `Token ${key}`, "content-type": "application/json" },
        body: JSON.stringify({ ttl_seconds: TOKEN_SECONDS }),
        signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
      });
      answer = response.ok ? await response.json() : null;
    } catch {
      return UNREACHABLE;
    }
    const token = answer?.access_token;
    if (typeof token !== "string" || token === "") return UNREACHABLE;
    const expiresIn = Number.isFinite(answer.expires_in) && answer.expires_in > 0 ? answer.expires_in : TOKEN_SECONDS;
    return { ok: true, token, expiresIn };
  },
};
