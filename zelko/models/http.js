// JSON over HTTP to model servers and providers. Failures become plain
// sentences that name the server, never the request's headers or body, which
// may carry a key.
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
    if (error?.name === "TimeoutError") throw new Error(`${name} did not answer in time`);
    if (error?.name === "AbortError") throw error;
    throw new Error(`${name} could not be reached`);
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
