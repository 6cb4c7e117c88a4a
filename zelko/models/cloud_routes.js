// Cloud mode: the status of the chosen provider and its saved key, the
// provider's model lists, and key tests against the provider's own API.
import { replyError, requestJson } from "./http.js";
import { keyHint, readKey } from "./keys.js";
import { cloudEndpoint, CLOUD_PROVIDERS, keyHeaders } from "./providers.js";
import { readModelSettings } from "./store.js";

const TEST_TIMEOUT_MS = 15_000;
const LIST_TIMEOUT_MS = 25_000;

export async function cloudStatus(context, settings) {
  settings ??= await readModelSettings(context);
  const saved = {};
  for (const provider of Object.keys(CLOUD_PROVIDERS)) saved[provider] = await readKey(context, provider);
  const chosen = saved[settings.cloudProvider];
  return {
    aiMode: settings.aiMode,
    cloudProvider: settings.cloudProvider,
    cloudModel: settings.cloudModel,
    // The embedding model in force: the chosen one, else the provider's own.
    cloudEmbedModel: settings.cloudEmbedModel ?? cloudEndpoint(settings.cloudProvider, context)?.embedModel ?? null,
    hasKey: chosen !== null,
    keyHint: chosen ? keyHint(chosen.key) : null,
    keyStore: chosen?.holder ?? null,
    hasOpenrouterKey: saved.openrouter !== null,
    hasAnthropicKey: saved.anthropic !== null,
    hasOpenaiKey: saved.openai !== null,
    // Where each provider's key is kept: "keyring", "file" or null for none.
    keyStores: Object.fromEntries(Object.entries(saved).map(([provider, key]) => [provider, key?.holder ?? null])),
  };
}

// The call a provider answers only for a valid key.
function keyCheckUrl(provider, endpoint) {
  return provider === "openrouter" ? `${endpoint.baseUrl}/key` : `${endpoint.baseUrl}/models`;
}

export async function testKey(context, provider, typedKey) {
  const settings = await readModelSettings(context);
  provider ??= settings.cloudProvider;
  const endpoint = cloudEndpoint(provider, context);
  if (!endpoint) return { ok: false, error: `Unknown provider: ${provider}.` };
  const key = typedKey ?? (await readKey(context, provider))?.key;
  if (!key) return { ok: false, error: `No ${endpoint.label} key is saved. Paste one first.` };
  let answer;
  try {
    answer = await requestJson(keyCheckUrl(provider, endpoint), {
      headers: keyHeaders(endpoint.api, key),
      timeoutMs: TEST_TIMEOUT_MS,
      name: endpoint.label,
    });
  } catch (error) {
    return { ok: false, error: `${error.message}.` };
  }
  if (answer.ok) return { ok: true };
  const refused = answer.status === 401 || answer.status === 403;
  const why = refused ? `${endpoint.label} refused the key` : `${endpoint.label} answered with an error`;
  return { ok: false, error: `${why}: ${replyError(answer, key)}` };
}

function entry(model) {
  const id = model?.id;
  return typeof id === "string" ? { id, name: model.name ?? model.display_name ?? id } : null;
}

async function cloudModels(context) {
  const settings = await readModelSettings(context);
  const provider = settings.cloudProvider;
  const endpoint = cloudEndpoint(provider, context);
  const saved = await readKey(context, provider);
  if (!saved && provider !== "openrouter") throw new Error(`Save a ${endpoint.label} key to list its models.`);
  const answer = await requestJson(`${endpoint.baseUrl}/models`, {
    headers: keyHeaders(endpoint.api, saved?.key),
    timeoutMs: LIST_TIMEOUT_MS,
    name: endpoint.label,
  });
  if (!answer.ok) throw new Error(`${endpoint.label} did not list its models: ${replyError(answer, saved?.key)}`);
  const models = (Array.isArray(answer.reply?.data) ? answer.reply.data : []).map(entry).filter(Boolean);
  const isEmbedding = (model) => /embed/i.test(model.id);
  return { chat: models.filter((m) => !isEmbedding(m)), embed: models.filter(isEmbedding) };
}

function textOrNull(value) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export const routes = {
  cloud_status: (_params, context) => cloudStatus(context),
  cloud_models: (_params, context) => cloudModels(context),
  cloud_test: (params, context) => testKey(context, textOrNull(params?.provider), textOrNull(params?.key)),
  openrouter_test: (_params, context) => testKey(context, "openrouter", null),
};
