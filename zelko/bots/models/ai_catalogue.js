// The open-model providers the bots can use: where each processes data, its
// API's base address (a setting, so a firm can put a gateway in front and
// tests a local fake), the models it is known to serve with their list
// prices, and the live model list from the provider's own API, cached.
import { getSetting, setSetting } from "../../core/settings.js";
import { requestJson, replyError } from "../../models/http.js";
import { readKey } from "../../models/keys.js";
import { keyHeaders } from "../../models/providers.js";

export const BASE_URLS_SETTING = "bots.ai.base_urls";
const LISTS_SETTING = "bots.ai.model_lists";
const LIST_MAX_AGE_MS = 6 * 3600_000;
const LIST_TIMEOUT_MS = 10_000;

export const GROUPS = [
  { id: "in_region", label: "In your region" },
  { id: "us_fast", label: "United States, quick and low cost" },
  { id: "global", label: "Worldwide routing" },
];

// Known models: [id, label, origin, price in, price out (per million tokens)].
const QWEN = ["qwen3-235b-a22b-instruct-2507", "Qwen3 235B", "China", 0.75, 2.25];
const GPT_OSS = ["gpt-oss-120b", "GPT-OSS 120B", "United States", 0.15, 0.6];
const MISTRAL = ["mistral-small-3.2-24b-instruct-2506", "Mistral Small 3.2", "France", 0.15, 0.35];
const LLAMA = ["llama-3.3-70b-instruct", "Llama 3.3 70B", "United States", 0.9, 0.9];

export const PROVIDERS = [
  {
    id: "scaleway",
    name: "Scaleway",
    group: "in_region",
    region: "eu",
    city: "Paris",
    country: "FR",
    country_name: "France",
    training: false,
    retention: "Prompts and replies are not stored after the answer",
    retention_short: "nothing stored",
    base_url: "https://api.scaleway.ai/v1",
    key_url: "https://console.scaleway.com/iam/api-keys",
    setup_url: "https://www.scaleway.com/en/docs/generative-apis/quickstart/",
    dpa_url: "https://www.scaleway.com/en/contracts/",
    currency: "EUR",
    recommended: "qwen3-235b-a22b-instruct-2507",
    models: [QWEN, GPT_OSS, MISTRAL, LLAMA],
  },
  {
    id: "nebius",
    name: "Nebius",
    group: "in_region",
    region: "eu",
    city: "Helsinki",
    country: "FI",
    country_name: "Finland",
    training: false,
    retention: "Prompts and replies are kept for up to 30 days for abuse checks",
    retention_short: "kept up to 30 days",
    base_url: "https://api.studio.nebius.com/v1",
    key_url: "https://studio.nebius.com/settings/api-keys",
    setup_url: "https://docs.nebius.com/studio/inference/quickstart",
    dpa_url: "https://docs.nebius.com/legal/",
    currency: "USD",
    recommended: "Qwen/Qwen3-235B-A22B-Instruct-2507",
    models: [
      ["Qwen/Qwen3-235B-A22B-Instruct-2507", "Qwen3 235B", "China", 0.2, 0.6],
      ["openai/gpt-oss-120b", "GPT-OSS 120B", "United States", 0.15, 0.6],
      ["meta-llama/Llama-3.3-70B-Instruct", "Llama 3.3 70B", "United States", 0.13, 0.4],
    ],
  },
  {
    id: "together",
    name: "Together AI",
    group: "us_fast",
    region: "us",
    city: "San Francisco",
    country: "US",
    country_name: "United States",
    training: false,
    retention: "Prompts and replies are not stored when training is off",
    retention_short: "nothing stored",
    base_url: "https://api.together.xyz/v1",
    key_url: "https://api.together.ai/settings/api-keys",
    setup_url: "https://docs.together.ai/docs/quickstart",
    dpa_url: "https://www.together.ai/privacy",
    currency: "USD",
    recommended: "Qwen/Qwen3-235B-A22B-Instruct-2507-tput",
    models: [
      ["Qwen/Qwen3-235B-A22B-Instruct-2507-tput", "Qwen3 235B", "China", 0.2, 0.6],
      ["openai/gpt-oss-120b", "GPT-OSS 120B", "United States", 0.15, 0.6],
      ["meta-llama/Llama-3.3-70B-Instruct-Turbo", "Llama 3.3 70B", "United States", 0.88, 0.88],
    ],
  },
  {
    id: "openrouter",
    name: "OpenRouter",
    group: "global",
    region: "global",
    city: null,
    country: "US",
    country_name: "United States",
    training: true,
    retention: "Depends on the provider OpenRouter picks for each request",
    retention_short: "depends on the provider",
    base_url: "https://openrouter.ai/api/v1",
    key_url: "https://openrouter.ai/settings/keys",
    setup_url: "https://openrouter.ai/docs/quickstart",
    dpa_url: "https://openrouter.ai/privacy",
    currency: "USD",
    recommended: "qwen/qwen3-235b-a22b-2507",
    models: [
      ["qwen/qwen3-235b-a22b-2507", "Qwen3 235B", "China", 0.13, 0.6],
      ["openai/gpt-oss-120b", "GPT-OSS 120B", "United States", 0.07, 0.28],
      ["mistralai/mistral-small-3.2-24b-instruct", "Mistral Small 3.2", "France", 0.05, 0.1],
    ],
  },
];

export const DEFAULT_PRESET = "scaleway";

export function catalogueProvider(id) {
  return PROVIDERS.find((provider) => provider.id === id) ?? null;
}

export function baseUrlOf(db, provider) {
  const configured = getSetting(db, BASE_URLS_SETTING)?.[provider.id];
  return (typeof configured === "string" && configured.trim() ? configured.trim() : provider.base_url).replace(/\/+$/, "");
}

function knownModel([id, label, origin, priceIn, priceOut], provider) {
  return { id, label, origin, price_in: priceIn, price_out: priceOut, currency: provider.currency };
}

// A price the provider's list states (per token, as OpenRouter gives it).
function listedPrice(entry) {
  const perToken = (value) => (Number.isFinite(Number(value)) && value !== null && value !== "" ? Number(value) * 1e6 : null);
  return { price_in: perToken(entry?.pricing?.prompt), price_out: perToken(entry?.pricing?.completion) };
}

// Models of a live list that can use tools: a list that says which
// parameters a model takes is trusted on it; others are taken as they come.
function liveModel(entry, provider) {
  if (typeof entry?.id !== "string" || /embed|rerank|whisper|tts|image/i.test(entry.id)) return null;
  if (Array.isArray(entry.supported_parameters) && !entry.supported_parameters.includes("tools")) return null;
  const known = provider.models.find(([id]) => id === entry.id);
  const base = known ? knownModel(known, provider) : { id: entry.id, label: entry.name ?? entry.id, origin: null };
  const listed = listedPrice(entry);
  if (listed.price_in !== null && listed.price_out !== null)
    return { ...base, price_in: listed.price_in, price_out: listed.price_out, currency: "USD" };
  return { price_in: null, price_out: null, currency: provider.currency, ...base };
}

function cachedLists(db) {
  return getSetting(db, LISTS_SETTING) ?? {};
}

// The provider's models: the cached live list when there is one, else the
// models it is known to serve.
export function modelsOf(db, provider) {
  const cached = cachedLists(db)[provider.id];
  if (cached && Array.isArray(cached.models) && cached.models.length) return cached.models;
  return provider.models.map((known) => knownModel(known, provider));
}

// Asks the provider's model-list API (with its key when one is saved) and
// caches the answer; a failure keeps the cached list and says why.
export async function refreshModels(context, provider, { fresh = false, now = Date.now() } = {}) {
  const cached = cachedLists(context.db)[provider.id];
  if (!fresh && cached && now - cached.at < LIST_MAX_AGE_MS) return { models: cached.models };
  const saved = await readKey(context, provider.id);
  if (!saved && provider.id !== "openrouter") return { models: modelsOf(context.db, provider) };
  let answer;
  try {
    answer = await requestJson(`${baseUrlOf(context.db, provider)}/models`, {
      headers: keyHeaders("openai", saved?.key),
      timeoutMs: LIST_TIMEOUT_MS,
      name: provider.name,
    });
  } catch (error) {
    return { models: modelsOf(context.db, provider), error: `${error.message}.` };
  }
  if (!answer.ok)
    return { models: modelsOf(context.db, provider), error: `${provider.name} did not list its models: ${replyError(answer, saved?.key)}` };
  const list = Array.isArray(answer.reply?.data) ? answer.reply.data : [];
  const models = list.map((entry) => liveModel(entry, provider)).filter(Boolean);
  setSetting(context.db, LISTS_SETTING, { ...cachedLists(context.db), [provider.id]: { at: now, models } });
  return { models };
}

// The list price of a model, per million tokens, or null.
export function priceOf(db, providerId, modelId) {
  const provider = catalogueProvider(providerId);
  if (!provider) return null;
  const model = modelsOf(db, provider).find((m) => m.id === modelId);
  if (!model || !Number.isFinite(model.price_in) || !Number.isFinite(model.price_out)) return null;
  return { in: model.price_in, out: model.price_out, currency: model.currency ?? "USD" };
}
