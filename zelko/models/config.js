// The models in force, read from the model settings store: which local
// server, cloud provider or linked AI command-line tool answers, with which
// model and key. Other subsystems call the two clients at the end; no model
// set up means no client, and features answer that plainly instead of
// guessing one.
import { chat } from "./client.js";
import { CLI_TOOLS, findTool, takesOutsideText } from "./cli_tools.js";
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

export const NO_TOOL_LINKED_TEXT =
  "No AI you already pay for is linked yet. Link Claude Code or ChatGPT (Codex) in the AI engine settings.";

// A note may hold text written by anyone (a clipped page, a mail), so it is
// never handed to a tool that could be talked into running commands.
const toolRunsCommandsText = (tool) =>
  `${tool.name}'s command-line tool cannot be started with its command tools off, so Tavro does not give it your notes. Link Claude Code or ChatGPT (Codex), or choose a local or cloud model in the AI engine settings.`;

// Why the linked command-line tool gives no model: it cannot be kept from
// running commands, or it is missing or not signed in.
function toolMissingText(ai, context) {
  const tool = CLI_TOOLS[ai];
  if (!tool) return NO_TOOL_LINKED_TEXT;
  if (!takesOutsideText(ai)) return toolRunsCommandsText(tool);
  const found = findTool(context, ai);
  if (!found.installed) return `${tool.name} is not installed on this computer. Install it with ${tool.install}, sign in once, then try again.`;
  if (!found.signed_in) return `${tool.name} is installed but not signed in. Run ${tool.login} in a terminal, then try again.`;
  return NO_MODEL_TEXT;
}

// Why no model answers: none is set up, the linked tool cannot run, or a
// model that sends the notes away is chosen while local mode keeps
// everything on this computer.
export async function noModelText(context) {
  const settings = await readModelSettings(context);
  const sendsAway = settings.aiMode === "cloud" || settings.aiMode === "subscription";
  if (sendsAway && isLocalOnly(context.db)) return LOCAL_MODELS_ONLY_TEXT;
  return settings.aiMode === "subscription" ? toolMissingText(settings.subscriptionEngine, context) : NO_MODEL_TEXT;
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

// The linked tool answers with its own default model, which its plan decides.
function subscriptionConfig(settings, context) {
  const tool = CLI_TOOLS[settings.subscriptionEngine];
  if (!tool || !takesOutsideText(settings.subscriptionEngine)) return null;
  const found = findTool(context, settings.subscriptionEngine);
  if (!found.installed || !found.signed_in) return null;
  return { provider: settings.subscriptionEngine, api: "cli", baseUrl: null, model: tool.name, key: null, file: found.file };
}

// { provider, api, baseUrl, model, key } of the chat model, or null; a
// linked command-line tool has the api "cli" and its program's `file`.
export async function chatConfig(context, settings) {
  settings ??= await readModelSettings(context);
  if (settings.aiMode === "cloud") return isLocalOnly(context.db) ? null : cloudConfig(settings, context, settings.cloudModel);
  if (settings.aiMode === "subscription") return isLocalOnly(context.db) ? null : subscriptionConfig(settings, context);
  if (settings.aiMode !== "local") return null;
  const effective = await effectiveLocalModels(settings, context);
  return effective.chatModel ? localConfig(settings, context, effective.chatModel, effective.provider) : null;
}

export async function embeddingConfig(context, settings) {
  settings ??= await readModelSettings(context);
  if (settings.aiMode === "cloud") {
    if (isLocalOnly(context.db)) return null;
    const model = settings.cloudEmbedModel ?? cloudEndpoint(settings.cloudProvider, context)?.embedModel ?? null;
    return cloudConfig(settings, context, model, { embeddings: true });
  }
  const effective = await effectiveLocalModels(settings, context);
  return effective.embedModel ? localConfig(settings, context, effective.embedModel, effective.provider) : null;
}

// The configured chat model: { provider, model, chat({ system, prompt, timeoutMs }) }, or null.
export async function configuredChatModel(context) {
  const config = await chatConfig(context);
  return config && { provider: config.provider, model: config.model, chat: (turn) => chat(config, turn, context) };
}

// The configured embedding model: { provider, model, embed(texts) }, or null.
export async function configuredEmbeddingModel(context) {
  const config = await embeddingConfig(context);
  return config && { provider: config.provider, model: config.model, embed: (texts) => embedTexts(config, texts) };
}
