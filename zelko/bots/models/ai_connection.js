// Checks of an OpenAI-compatible model server: whether it answers and takes
// the key, whether it offers the model, whether the model replies and uses
// tools. Errors name the server, never the key.
import { requestJson, replyError } from "../../models/http.js";
import { keyHeaders } from "../../models/providers.js";

const CHECK_TIMEOUT_MS = 20_000;
const PING_TOOL = {
  type: "function",
  function: {
    name: "ping",
    description: "Answers pong. Call it when asked to ping.",
    parameters: { type: "object", properties: {}, additionalProperties: false },
  },
};

export function apiBase(origin, { appendV1 = false } = {}) {
  const base = origin.replace(/\/+$/, "");
  return appendV1 && !/\/v1$/.test(base) ? `${base}/v1` : base;
}

// A base address typed by the user: http or https only, no credentials in it.
export function cleanBaseUrl(text) {
  let url;
  try {
    url = new URL(String(text ?? "").trim());
  } catch {
    return null;
  }
  if ((url.protocol !== "http:" && url.protocol !== "https:") || url.username || url.password) return null;
  return `${url.origin}${url.pathname}`.replace(/\/+$/, "");
}

// { ok, status, models, error } of GET <base>/models.
export async function listServerModels(base, key, name, timeoutMs = CHECK_TIMEOUT_MS) {
  let answer;
  try {
    answer = await requestJson(`${base}/models`, { headers: keyHeaders("openai", key), timeoutMs, name });
  } catch (error) {
    return { ok: false, status: null, models: [], error: `${error.message}.` };
  }
  if (!answer.ok) return { ok: false, status: answer.status, models: [], error: replyError(answer, key) };
  const list = Array.isArray(answer.reply?.data) ? answer.reply.data : [];
  return { ok: true, status: answer.status, models: list.map((m) => m?.id).filter((id) => typeof id === "string") };
}

// One short chat turn: { ok, text, toolCalled, error }.
export async function chatOnce(base, key, model, name, { tools = false, timeoutMs = CHECK_TIMEOUT_MS } = {}) {
  const body = {
    model,
    messages: [{ role: "user", content: tools ? "Call the ping tool now." : "Reply with the word OK." }],
    max_tokens: 32,
    stream: false,
    ...(tools ? { tools: [PING_TOOL] } : {}),
  };
  let answer;
  try {
    answer = await requestJson(`${base}/chat/completions`, {
      method: "POST",
      headers: keyHeaders("openai", key),
      body,
      timeoutMs,
      name,
    });
  } catch (error) {
    return { ok: false, error: `${error.message}.` };
  }
  if (!answer.ok) return { ok: false, status: answer.status, error: replyError(answer, key) };
  const message = answer.reply?.choices?.[0]?.message;
  if (!message) return { ok: false, error: `${name} gave no reply` };
  return {
    ok: true,
    text: typeof message.content === "string" ? message.content : "",
    toolCalled: Array.isArray(message.tool_calls) && message.tool_calls.some((c) => c?.function?.name === "ping"),
  };
}

const refused = (status) => status === 401 || status === 403;

// The connection check of the settings pages: { verdict, steps, error }.
export async function checkConnection({ base, key, keyless, model, name }) {
  const steps = [];
  const step = (id, label, ok, detail = "") => steps.push({ id, label, ok, skipped: ok === null, detail });
  const end = (verdict, error) => ({ verdict, steps, error: error ?? null });

  if (!keyless && !key) {
    step("key", "Access key", false, "No key saved");
    return end("not_ready", { message: `No access key is saved for ${name}.`, hint: "Add the key, then test again." });
  }
  const listed = await listServerModels(base, key, name);
  if (!listed.ok) {
    const keyRefused = refused(listed.status);
    step(keyless ? "reach" : "key", keyless ? "Server answers" : "Access key", false, listed.error);
    step("model", "Model offered", null);
    step("reply", "Answers a message", null);
    step("tools", "Uses tools", null);
    return end("not_ready", {
      message: keyRefused ? `${name} refused the key.` : `${name} did not answer: ${listed.error}`,
      hint: keyRefused ? "Check the key, or make a new one, then test again." : "Check the address and that the server runs.",
    });
  }
  step(keyless ? "reach" : "key", keyless ? "Server answers" : "Access key", true, keyless ? "" : "Accepted");
  if (model === null) {
    step("model", "Model offered", false, "None chosen");
    return end("not_ready", { message: "No model is chosen.", hint: "Pick a model, then test again." });
  }
  // A server that lists no models may still serve the one asked for.
  const offered = listed.models.length === 0 || listed.models.includes(model);
  step("model", "Model offered", offered, model);
  if (!offered)
    return end("not_ready", { message: `${name} does not offer ${model}.`, hint: "Pick one of the models it lists." });
  const reply = await chatOnce(base, key, model, name);
  step("reply", "Answers a message", reply.ok, reply.ok ? "" : reply.error);
  if (!reply.ok) {
    step("tools", "Uses tools", null);
    return end("not_ready", { message: `${model} did not answer: ${reply.error}`, hint: "Try another model, or test again in a minute." });
  }
  const tools = await chatOnce(base, key, model, name, { tools: true });
  const usesTools = tools.ok && tools.toolCalled;
  step("tools", "Uses tools", usesTools, usesTools ? "" : "It answered without using the tool");
  if (!usesTools)
    return end("limited", {
      message: `${model} answers but did not use a tool.`,
      hint: "Bots can chat with it, but cannot read files or apps. Pick a model that uses tools.",
    });
  return end("ready");
}
