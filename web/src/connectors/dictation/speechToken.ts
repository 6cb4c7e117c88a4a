// The short-lived token of the speech-to-text service, cached for the whole
// page; every caller at one moment shares one request.
import { api } from "../../api";
import { DICTATION_ERRORS, MESSAGES, dictationError } from "./errors";

/** Seconds of life a cached token must still have to be used again. */
const REUSE_MARGIN_S = 120;
const DEFAULT_LIFETIME_S = 600;

let cached: { token: string; expiresAt: number } | null = null;
let inFlight: Promise<string> | null = null;

export function hasFreshToken(now = Date.now()): boolean {
  return cached !== null && cached.expiresAt - now > REUSE_MARGIN_S * 1000;
}

export function getSpeechToken(force = false): Promise<string> {
  if (!force && cached !== null && hasFreshToken()) return Promise.resolve(cached.token);
  if (inFlight !== null) return inFlight;
  const request = askToken();
  inFlight = request;
  const clear = () => {
    if (inFlight === request) inFlight = null;
  };
  request.then(clear, clear);
  return request;
}

async function askToken(): Promise<string> {
  let answer: any;
  try {
    answer = await api.sttToken();
  } catch {
    throw dictationError(DICTATION_ERRORS.UNAVAILABLE, MESSAGES.unavailable);
  }
  if (answer?.ok === true && typeof answer.token === "string" && answer.token !== "") {
    const lifetime = typeof answer.expiresIn === "number" && answer.expiresIn > 0 ? answer.expiresIn : DEFAULT_LIFETIME_S;
    cached = { token: answer.token, expiresAt: Date.now() + lifetime * 1000 };
    return answer.token;
  }
  cached = null;
  const text = typeof answer?.error === "string" && answer.error !== "" ? answer.error : null;
  if (answer?.signedIn === false || answer?.code === DICTATION_ERRORS.SIGN_IN) {
    throw dictationError(DICTATION_ERRORS.SIGN_IN, text ?? MESSAGES.signIn);
  }
  throw dictationError(DICTATION_ERRORS.UNAVAILABLE, answer?.unavailable !== true && text ? text : MESSAGES.unavailable);
}

export function prefetchDictationToken(): void {
  getSpeechToken().catch(() => undefined);
}

export function clearDictationToken(): void {
  cached = null;
}
