// JSON over HTTP to model servers and providers. Failures become plain
// sentences that name the server, never the request's headers or body, which
// may carry a key.
// The codes of failures that pass: the server was slow, away or busy. Others
// (a refused request, a reply that makes no sense) fail the same way again.
export const PASSING_FAILURES = new Set(["MODEL_TIMEOUT", "MODEL_UNREACHABLE", "MODEL_BUSY"]);

export function modelError(text, code) {
  return Object.assign(new Error(text), { code });
}

export function isPassingFailure(error) {
  return PASSING_FAILURES.has(error?.code);
}

export async function requestJson(url, { method = "GET", headers = {}, body, timeoutMs = 15_000, signal, name }) {
  let response;
  try {
    response = await fetch(url, {
      method,
      headers: body === undefined ? headers : { "Content-Type": "application/json", ...headers },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: signal ?? AbortSignal.timeout(timeoutMs),
    });
  } catch (error) {
    if (error?.name === "TimeoutError") throw modelError(`${name} did not answer in time`, "MODEL_TIMEOUT");
    if (error?.name === "AbortError") throw error;
    throw modelError(`${name} could not be reached`, "MODEL_UNREACHABLE");
  }
  const reply = await response.json().catch(() => null);
  return { ok: response.ok, status: response.status, reply };
}

// A text with the key cut out: a provider may quote the key it refused.
export function withoutKey(text, key) {
  return key ? text.split(key).join("…") : text;
}

// The error text a provider's reply gives, or its status, never the key.
export function replyError({ status, reply }, key) {
  const detail = reply?.error?.message ?? reply?.error ?? reply?.message;
  return withoutKey(typeof detail === "string" && detail !== "" ? detail : `status ${status}`, key);
}
