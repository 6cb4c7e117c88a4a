// The models in force, read from the model settings store: which local
// server or cloud provider answers, with which model and key. Other
// subsystems call the two clients at the end; no model set up means no
// client, and features answer that plainly instead of guessing one.
import { chat } from "./client.js";
import { embedTexts } from "./embedding.js";
import { readKey } from "./keys.js";
import { probeLmstudio, probeOllama } from "./local_servers.js";
import { cloudEndpoint, lmstudioHost, ollamaHost } from "./providers.js";
import { readModelSettings } from "./store.js";
import { isLocalOnly } from "../core/storage_mode.js";

export const NO_MODEL_TEXT =
  "No AI model is set up yet. Choose a local model (Ollama or LM Studio) or a cloud model in the AI engine settings.";
export const LOCAL_MODELS_ONLY_TEXT =
  "Local-only mode uses local models only: choose Ollama or LM Studio in the AI engine settings, or switch the storage mode to Cloud.";

// Why no model answers: none is set up, or a cloud one is while local mode
// keeps everything on this computer.
export async function noModelText(context) {
  const settings = await readModelSettings(context);
  return settings.aiMode === "cloud" && isLocalOnly(context.db) ? LOCAL_MODELS_ONLY_TEXT : NO_MODEL_TEXT;
}

// Both local servers probed, and the provider that "auto" resolves to:
// Ollama, unless only LM Studio answers.
export async function localServers(settings, context) {
  const hosts = { ollama: ollamaHost(settings, context.env), lmstudio: lmstudioHost(settings) };
  const [ollama, lmstudio] = await Promise.all([probeOllama(hosts.ollama), probeLmstudio(hosts.lmstudio)]);
  ollama.host = hosts.ollama;
  lmstudio.host = hosts.lmstudio;
  let provider = settings.chatProvider;
  if (provider === "auto") provider = !ollama.running && lmstudio.running ? "lmstudio" : "ollama";
  return { ollama, lmstudio, provider };
}

async function localConfig(settings, context, model) {
  const provider =
    settings.chatProvider === "auto" ? (await localServers(settings, context)).provider : settings.chatProvider;
  if (provider === "lmstudio")
    return { provider, api: "openai", baseUrl: `${lmstudioHost(settings)}/v1`, model, key: null };
  return { provider: "ollama", api: "ollama", baseUrl: ollamaHost(settings, context.env), model, key: null };
}

async function cloudConfig(settings, context, model, { embeddings = false } = {}) {
  const endpoint = cloudEndpoint(settings.cloudProvider, context);
  if (!endpoint || !model || (embeddings && endpoint.api !== "openai")) return null;
  const saved = await readKey(context, settings.cloudProvider);
  if (!saved) return null;
  return { provider: settings.cloudProvider, api: endpoint.api, baseUrl: endpoint.baseUrl, model, key: saved.key };
}

// { provider, api, baseUrl, model, key } of the chat model, or null.
export async function chatConfig(context, settings) {
  settings ??= await readModelSettings(context);
  if (settings.aiMode === "cloud") return isLocalOnly(context.db) ? null : cloudConfig(settings, context, settings.cloudModel);
  if (settings.aiMode !== "local" || !settings.chatModel) return null;
  return localConfig(settings, context, settings.chatModel);
}

export async function embeddingConfig(context, settings) {
  settings ??= await readModelSettings(context);
  if (settings.aiMode === "cloud")
    return isLocalOnly(context.db) ? null : cloudConfig(settings, context, settings.cloudEmbedModel, { embeddings: true });
  if (!settings.embedModel) return null;
  return localConfig(settings, context, settings.embedModel);
}

// The configured chat model: { provider, model, chat({ system, prompt, timeoutMs }) }, or null.
export async function configuredChatModel(context) {
  const config = await chatConfig(context);
  return config && { provider: config.provider, model: config.model, chat: (turn) => chat(config, turn) };
}

// The configured embedding model: { provider, model, embed(texts) }, or null.
export async function configuredEmbeddingModel(context) {
  const config = await embeddingConfig(context);
  return config && { provider: config.provider, model: config.model, embed: (texts) => embedTexts(config, texts) };
}
