// The model settings view the settings pages read (bots_model_get and the
// answer of every change): the settings, the team's policy, every provider
// the bots can use with its models, which keys are saved (never the keys),
// and where the data goes.
import { keyHint, readKey } from "../../models/keys.js";
import { catalogueProvider, DEFAULT_PRESET, GROUPS, modelsOf, PROVIDERS } from "./ai_catalogue.js";
import { policyOf, providerAllowed } from "./ai_policy.js";
import { readAiSettings, readServers, serverKeyAccount } from "./ai_settings.js";
import { downloadsView, suggestedDownload } from "./model_download.js";

function catalogueRecord(db, provider, policy) {
  const { allowed, blocked_by } = providerAllowed(policy, provider);
  const { models: _known, base_url: _base, currency: _currency, recommended, ...shown } = provider;
  return {
    ...shown,
    own: false,
    custom: false,
    gpu: false,
    keyless: false,
    allowed,
    blocked_by,
    params: [],
    models: modelsOf(db, provider).map((model) => ({
      retires: null,
      ...model,
      allowed,
      recommended: model.id === recommended,
    })),
  };
}

function serverRecord(server, policy) {
  const { allowed } = providerAllowed(policy, { own: true });
  return {
    id: server.id,
    name: server.name,
    own: true,
    custom: server.custom === true,
    gpu: false,
    here: server.here === true,
    local: server.local === true,
    kind: server.kind ?? "openai",
    origin: server.origin,
    keyless: server.keyless === true,
    allowed,
    country: null,
    country_name: null,
    window: server.window ?? null,
    chat_only: (server.chat_only ?? []).map((label) => ({ label })),
    models: (server.models ?? []).map((model, index) => ({
      id: model.id,
      label: model.label ?? model.id,
      allowed,
      recommended: index === 0,
      loaded: model.loaded === true,
      params: model.params ?? null,
      quant: model.quant ?? null,
      size: model.size ?? null,
      ctx: model.ctx ?? null,
      ctx_max: model.ctx_max ?? null,
      thinking: model.thinking === true,
      vision: model.vision === true,
      tools_known: model.tools_known !== false,
    })),
  };
}

export function providerRecords(db) {
  const policy = policyOf(db);
  return [
    ...PROVIDERS.map((provider) => catalogueRecord(db, provider, policy)),
    ...readServers(db).map((server) => serverRecord(server, policy)),
  ];
}

export function keyAccountOf(provider) {
  return provider.own ? serverKeyAccount(provider.id) : provider.id;
}

async function savedKeys(context, providers) {
  const keys = {};
  for (const provider of providers) {
    const saved = await readKey(context, keyAccountOf(provider));
    keys[provider.id] = { saved: saved !== null, hint: saved ? keyHint(saved.key) : null, holder: saved?.holder ?? null };
  }
  return keys;
}

function destination(settings) {
  const provider = settings.mode === "open_model" ? catalogueProvider(settings.preset) : null;
  if (!provider) return null;
  const place = [provider.city, provider.country_name].filter(Boolean).join(", ");
  return { line: `${provider.name}, ${place}`, dpa_url: provider.dpa_url };
}

export async function modelView(context) {
  const { db } = context;
  const stored = readAiSettings(db);
  const providers = providerRecords(db);
  return {
    settings: {
      mode: stored.mode ?? "claude_code",
      preset: stored.preset,
      model: stored.model,
      region: stored.region,
      backup: stored.backup,
      last_test: stored.last_test,
      params: stored.params,
    },
    policy: policyOf(db),
    providers,
    keys: await savedKeys(context, providers),
    default_preset: DEFAULT_PRESET,
    groups: GROUPS,
    destination: destination(stored),
    suggested_download: await suggestedDownload(context),
    downloads: downloadsView(db),
  };
}
