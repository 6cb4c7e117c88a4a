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

export const NO_MODEL_TEXT =
  "No AI model is set up yet. Choose a local model (Ollama or LM Studio) or a cloud model in the AI engine settings.";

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

const EMBEDDING = /embed|bge|minilm|e5-|gte-|nomic-bert|arctic-embed/i;
// The chat models "Tavro chooses" prefers, best first, when the server holds several.
const PREFERRED_CHAT = [/^llama3\.2/i, /^llama3/i, /^qwen/i, /^mistral/i, /^gemma/i, /^phi/i];

function isEmbedding(model) {
  return EMBEDDING.test(model.name) || EMBEDDING.test(model.family ?? "");
}

// The automatic choice among the models a server holds: a chat model (the
// first preferred one, else the first that is not for embeddings) and an
// embedding model.
export function automaticModels(models) {
  const chats = models.filter((m) => !isEmbedding(m));
  const preferred = PREFERRED_CHAT.map((p) => chats.find((m) => p.test(m.name))).find(Boolean);
  return { chatModel: (preferred ?? chats[0])?.name ?? null, embedModel: models.find(isEmbedding)?.name ?? null };
}

// The local models in force: those the user set, and where the user left
// the choice to Tavro ("auto"), the automatic pick from the answering
// server's list for each model not named. A server the user chose keeps
// exactly the models named for it, none where none is named.
export async function effectiveLocalModels(settings, context, servers) {
  if (settings.chatProvider !== "auto")
    return { provider: settings.chatProvider, chatModel: settings.chatModel, embedModel: settings.embedModel };
  const found = servers ?? (await localServers(settings, context));
  const provider = found.provider;
  const listed = found[provider]?.running ? found[provider].models : [];
  const automatic = automaticModels(listed);
  return {
    provider,
    chatModel: settings.chatModel ?? automatic.chatModel,
    embedModel: settings.embedModel ?? automatic.embedModel,
  };
}

async function localConfig(settings, context, model, provider) {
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
  if (settings.aiMode === "cloud") return cloudConfig(settings, context, settings.cloudModel);
  if (settings.aiMode !== "local") return null;
  const effective = await effectiveLocalModels(settings, context);
  return effective.chatModel ? localConfig(settings, context, effective.chatModel, effective.provider) : null;
}

export async function embeddingConfig(context, settings) {
  settings ??= await readModelSettings(context);
  if (settings.aiMode === "cloud") {
    const model = settings.cloudEmbedModel ?? cloudEndpoint(settings.cloudProvider, context)?.embedModel ?? null;
    return cloudConfig(settings, context, model, { embeddings: true });
  }
  const effective = await effectiveLocalModels(settings, context);
  return effective.embedModel ? localConfig(settings, context, effective.embedModel, effective.provider) : null;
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
