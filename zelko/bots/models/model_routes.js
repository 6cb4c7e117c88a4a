// Routes of the AI and models page: read and change what the bots think
// with, save and clear a provider's key (into the key store only), test the
// connection.
import { errorText } from "../../core/reply.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { catalogueProvider, refreshModels } from "./ai_catalogue.js";
import { checkConnection } from "./ai_connection.js";
import { policyOf, REFUSED_BY_RULES, restricted } from "./ai_policy.js";
import { MODES, readAiSettings, writeAiSettings } from "./ai_settings.js";
import { keyAccountOf, modelView, providerRecords } from "./ai_view.js";
import { resolveProvider } from "./model.js";
import { refreshTeamRules } from "./team_rules.js";

const MAX_KEY_CHARS = 4096;

function textOrNull(value, name) {
  if (value === null || value === undefined) return null;
  if (typeof value !== "string") throw new Error(`${name} must be a text or null`);
  return value.trim() === "" ? null : value.trim();
}

function allowedProvider(db, id) {
  const provider = providerRecords(db).find((p) => p.id === id);
  if (!provider) throw new Error(`unknown provider: ${id}`);
  if (!provider.allowed) throw new Error(REFUSED_BY_RULES);
  return provider;
}

function defaultModelOf(provider) {
  return (provider.models.find((m) => m.recommended && m.allowed) ?? provider.models.find((m) => m.allowed))?.id ?? null;
}

function cleanBackup(db, value) {
  if (value === null) return null;
  if (!value || typeof value !== "object") throw new Error("backup must be an object or null");
  const provider = allowedProvider(db, textOrNull(value.preset, "backup.preset"));
  return { preset: provider.id, model: textOrNull(value.model, "backup.model") ?? defaultModelOf(provider) };
}

function mergedParams(stored, value) {
  if (!value || typeof value !== "object" || Array.isArray(value)) throw new Error("params must be an object");
  const params = { ...stored };
  for (const [provider, entries] of Object.entries(value)) {
    if (!entries || typeof entries !== "object") continue;
    params[provider] = { ...(params[provider] ?? {}) };
    for (const [id, text] of Object.entries(entries)) params[provider][id] = textOrNull(text, `params.${provider}.${id}`);
  }
  return params;
}

export async function bots_model_set(params, context) {
  const { db } = context;
  const stored = readAiSettings(db);
  const patch = {};
  if (params.mode !== undefined) {
    if (!MODES.includes(params.mode)) throw new Error(`mode must be one of ${MODES.join(", ")}`);
    if (params.mode !== "open_model" && restricted(policyOf(db))) throw new Error(REFUSED_BY_RULES);
    patch.mode = params.mode;
  }
  if (params.preset !== undefined) {
    const provider = allowedProvider(db, textOrNull(params.preset, "preset"));
    patch.preset = provider.id;
    patch.mode = "open_model";
    if (params.model === undefined || params.model === null) patch.model = defaultModelOf(provider);
  }
  if (params.model !== undefined && !(params.model === null && "model" in patch))
    patch.model = textOrNull(params.model, "model");
  if (params.region !== undefined) patch.region = textOrNull(params.region, "region");
  if (params.backup !== undefined) patch.backup = cleanBackup(db, params.backup);
  if (params.params !== undefined) patch.params = mergedParams(stored.params, params.params);
  writeAiSettings(db, patch);
  return modelView(context);
}

// The connection check of the default model; its result is kept as the last test.
export async function bots_model_test(_params, context) {
  const { db } = context;
  const settings = readAiSettings(db);
  const target = settings.mode === "open_model" ? resolveProvider(db, settings.preset) : null;
  if (!target)
    return {
      verdict: "not_ready",
      steps: [],
      error: { message: "No open model or own server is chosen.", hint: "Pick a provider or a server first." },
    };
  const saved = await readKey(context, target.keyAccount);
  const result = await checkConnection({
    base: target.openaiBase ?? target.base,
    key: saved?.key ?? null,
    keyless: target.keyless,
    model: settings.model,
    name: target.name,
  });
  writeAiSettings(db, { last_test: { preset: target.id, model: settings.model, ...result, at: Date.now() } });
  return result;
}

function cleanKey(value) {
  const key = typeof value === "string" ? value.trim() : "";
  if (key === "") return { error: { message: "Paste the access key first.", hint: null } };
  if (key.length > MAX_KEY_CHARS || /[\s\u0000-\u001f\u007f]/.test(key))
    return { error: { message: "That does not look like an access key.", hint: "Copy the key again, without spaces or line breaks." } };
  return { key };
}

export async function bots_key_save(params, context) {
  const preset = typeof params.preset === "string" ? params.preset : "";
  const provider = providerRecords(context.db).find((p) => p.id === preset);
  if (!provider) return { ok: false, error: { message: `Unknown provider: ${preset || "none"}.`, hint: null } };
  const { key, error } = cleanKey(params.key);
  if (error) return { ok: false, error };
  try {
    await saveKey(context, keyAccountOf(provider), key);
  } catch (failure) {
    return {
      ok: false,
      error: {
        message: `The key could not be saved: ${errorText(failure)}.`,
        hint: "Check that your system keyring is unlocked, then try again.",
      },
    };
  }
  const listed = catalogueProvider(provider.id);
  if (listed) await refreshModels(context, listed, { fresh: true });
  return { ok: true, view: await modelView(context) };
}

export async function bots_key_clear(params, context) {
  const provider = providerRecords(context.db).find((p) => p.id === params.preset);
  if (!provider) throw new Error(`unknown provider: ${params.preset}`);
  await removeKey(context, keyAccountOf(provider));
  return modelView(context);
}

// The chosen provider's list is asked again when it is older than the cache
// allows; a provider that cannot be reached leaves the cached list.
export async function bots_model_get(_params, context) {
  await refreshTeamRules(context);
  const settings = readAiSettings(context.db);
  const chosen = catalogueProvider(settings.preset);
  if (chosen) await refreshModels(context, chosen);
  return modelView(context);
}

export const routes = {
  bots_model_get,
  bots_model_set,
  bots_model_test,
  bots_key_save,
  bots_key_clear,
};
