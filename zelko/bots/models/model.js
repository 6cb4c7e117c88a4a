// The chat model a bot's run uses: the thread's own choice, else the bot's,
// else the default for all bots when that is an open model or one of the
// user's servers; otherwise the model the AI engine settings name. Answers
// { provider, api, baseUrl, model, key, ai, preset, price } or null when no
// model is set up.
import { chatConfig, LOCAL_MODELS_ONLY_TEXT } from "../../models/config.js";
import { isLocalOnly } from "../../core/storage_mode.js";
import { readKey } from "../../models/keys.js";
import { readModelSettings } from "../../models/store.js";
import { baseUrlOf, catalogueProvider, priceOf } from "./ai_catalogue.js";
import { apiBase } from "./ai_connection.js";
import { choiceOf, findServer, readAiSettings, serverKeyAccount } from "./ai_settings.js";
import { RUNPOD_KEY_ACCOUNT } from "./own_account.js";
import { ownConfigs, ownModelBase } from "./own_gpu.js";

// Where an open-model provider or server is reached, and its key's account.
export function resolveProvider(db, id, context = {}) {
  const own = ownConfigs(db).find((c) => c.id === id && c.state === "ready");
  if (own)
    return { id, name: own.name, api: "openai", base: ownModelBase(context, own), keyAccount: RUNPOD_KEY_ACCOUNT, keyless: false, atLimit: own.status === "limit" };
  const provider = catalogueProvider(id);
  if (provider)
    return { id, name: provider.name, api: "openai", base: baseUrlOf(db, provider), keyAccount: id, keyless: false };
  const server = findServer(db, id);
  if (!server) return null;
  const ollama = server.kind === "ollama";
  return {
    id,
    name: server.name,
    api: ollama ? "ollama" : "openai",
    base: ollama ? apiBase(server.origin) : apiBase(server.origin, { appendV1: !server.custom }),
    openaiBase: apiBase(server.origin, { appendV1: !server.custom }),
    keyAccount: serverKeyAccount(id),
    keyless: server.keyless === true,
  };
}

function openChoice(db, botId, thread) {
  const choice = choiceOf(db, botId, thread);
  if (choice) return choice.ai === "open_model" ? choice : null;
  const settings = readAiSettings(db);
  return settings.mode === "open_model" && settings.preset ? { preset: settings.preset, model: settings.model } : null;
}

// Without a bot, the default for all bots. Thinking is asked for only of
// Ollama, whose API has a switch for it. A run calls its tools between
// turns, which a linked command-line tool, run with its tools off and no
// way to hand ours to it, cannot do: bots never run on one.
export async function botChatModel(context, run = {}) {
  const think = readAiSettings(context.db).think === true;
  const choice = openChoice(context.db, run.bot_id ?? null, run.thread);
  if (!choice) {
    const config = await chatConfig(context);
    if (!config || config.api === "cli") return null;
    return { ...config, ai: "open_model", preset: config.provider, price: null, think: think && config.api === "ollama" };
  }
  return openModel(context, choice, think);
}

async function openModel(context, choice, think) {
  // Local mode keeps the conversation on this computer: no cloud provider.
  if (catalogueProvider(choice.preset) && isLocalOnly(context.db)) throw new Error(LOCAL_MODELS_ONLY_TEXT);
  const target = resolveProvider(context.db, choice.preset, context);
  if (!target) throw new Error("The model server this bot uses was removed. Choose another in Settings > AI and models.");
  // Its endpoint may start no worker at the limit, so a message would wait forever.
  if (target.atLimit) throw new Error(`${target.name} reached its monthly limit, so it sleeps until next month. Raise the limit in Settings > My models, or choose another model.`);
  const saved = await readKey(context, target.keyAccount);
  if (!saved && !target.keyless) throw new Error(`Add your ${target.name} access key in Settings > AI and models.`);
  if (!choice.model) throw new Error(`Choose a ${target.name} model in Settings > AI and models.`);
  return {
    provider: target.name,
    api: target.api,
    baseUrl: target.base,
    model: choice.model,
    key: saved?.key ?? null,
    ai: "open_model",
    preset: target.id,
    price: priceOf(context.db, target.id, choice.model),
    think: think && target.api === "ollama",
  };
}

// The backup model of the settings, when there is one other than `main`
// and it can be reached with what is saved; else null.
export async function backupChatModel(context, main) {
  const backup = readAiSettings(context.db).backup;
  if (!backup?.preset || !backup.model) return null;
  if (backup.preset === main.preset && backup.model === main.model) return null;
  return openModel(context, backup, false).catch(() => null);
}

export const NO_MODEL_REPLY =
  "I can't answer yet: no AI model is set up. Open Settings > AI and models and choose a model on this " +
  "computer (Ollama or LM Studio) or a cloud provider with its key, then send your message again.";

export const TOOL_BUILDS_MEMORIES_REPLY =
  "I can't answer yet: the AI you already pay for builds your memories, but bots need a model that can use " +
  "their tools. Open Settings > AI and models and choose a model on this computer (Ollama or LM Studio) or a " +
  "cloud provider with its key, then send your message again.";

// What a run without a model answers: in subscription mode the AI engine
// has a model, just not one that bots can run on.
export async function noModelReply(context) {
  return (await readModelSettings(context)).aiMode === "subscription" ? TOOL_BUILDS_MEMORIES_REPLY : NO_MODEL_REPLY;
}
