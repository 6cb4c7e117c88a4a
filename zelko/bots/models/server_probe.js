// What a model server at an address serves: Ollama's own API first, then
// the OpenAI one; whether it asks for a key; its models for bots.
import { requestJson } from "../../models/http.js";
import { keyHeaders } from "../../models/providers.js";

const PROBE_TIMEOUT_MS = 2_500;

async function getJson(url, key) {
  try {
    return await requestJson(url, { headers: keyHeaders("openai", key), timeoutMs: PROBE_TIMEOUT_MS, name: url });
  } catch {
    return null;
  }
}

// { ok, needs_key, kind, models } of the server at `origin`: Ollama's own
// API first, then the OpenAI one.
export async function probeServer(origin, key) {
  const tags = await getJson(`${origin}/api/tags`, key);
  if (tags?.ok && Array.isArray(tags.reply?.models)) {
    const models = tags.reply.models
      .filter((m) => typeof m?.name === "string" && !/embed/i.test(m.name))
      .map((m) => ({
        id: m.name,
        label: m.name,
        params: m.details?.parameter_size ?? null,
        quant: m.details?.quantization_level ?? null,
        size: Number.isFinite(m.size) ? m.size : null,
        tools_known: false,
      }));
    return { ok: true, kind: "ollama", models };
  }
  const base = /\/v1$/.test(origin) ? origin : `${origin}/v1`;
  const listed = await getJson(`${base}/models`, key);
  if (listed?.status === 401 || listed?.status === 403 || tags?.status === 401 || tags?.status === 403)
    return { ok: false, needs_key: true, models: [] };
  if (!listed?.ok) return { ok: false, needs_key: false, models: [] };
  const list = Array.isArray(listed.reply?.data) ? listed.reply.data : [];
  const models = list
    .filter((m) => typeof m?.id === "string" && !/embed/i.test(m.id))
    .map((m) => ({ id: m.id, label: m.id, tools_known: false }));
  return { ok: true, kind: "openai", models };
}
