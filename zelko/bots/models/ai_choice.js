// Which AI a bot or one of its chats thinks with: the chat model view of the
// model menu and the bot details (bots_ai_models), a choice per chat or per
// bot (bots_ai_choose), the default model of each AI subscription, the
// small-jobs model, and warming a local model up while the user types.
import { CLI_TOOLS, findTool, takesOutsideText } from "../../models/cli_tools.js";
import { requestJson } from "../../models/http.js";
import { readKey } from "../../models/keys.js";
import { accountsByProvider } from "./ai_accounts.js";
import { PROVIDERS, refreshModels } from "./ai_catalogue.js";
import { policyOf, REFUSED_BY_RULES, restricted } from "./ai_policy.js";
import { choiceOf, readAiSettings, setChoice, SUBSCRIPTIONS, writeAiSettings } from "./ai_settings.js";
import { keyAccountOf, providerRecords } from "./ai_view.js";
import { subscriptionState } from "./cli_status.js";
import { botChatModel } from "./model.js";
import { ownConfigs } from "./own_gpu.js";
import { requireBot } from "../store.js";

const PREWARM_TIMEOUT_MS = 10_000;

const SUBSCRIPTION_MODELS = {
  claude_code: [
    { id: "sonnet", label: "Claude Sonnet", line: "Quick and capable, the usual choice" },
    { id: "opus", label: "Claude Opus", line: "The most capable, uses more of your plan" },
    { id: "haiku", label: "Claude Haiku", line: "The quickest, lightest on your plan" },
  ],
  codex: [
    { id: "gpt-5-codex", label: "GPT-5 Codex", line: "Made for work on code and files" },
    { id: "gpt-5", label: "GPT-5", line: "The general model of your plan" },
    { id: "gpt-5-mini", label: "GPT-5 mini", line: "Quicker and lighter on your plan" },
  ],
  grok: [
    { id: "grok-4", label: "Grok 4", line: "The most capable Grok" },
    { id: "grok-code-fast-1", label: "Grok Code Fast", line: "Quick, for code and small jobs" },
  ],
};
const NAMES = { claude_code: "Claude", codex: "ChatGPT", grok: "Grok" };
const CHORE_MODELS = { claude_code: "haiku", codex: "gpt-5-mini", grok: "grok-code-fast-1" };

function subscriptionGroups(context, policy) {
  return Object.keys(SUBSCRIPTION_MODELS).map((ai) => {
    const state = findTool(context, ai);
    return {
      ai,
      name: NAMES[ai],
      logo: ai,
      tag: CLI_TOOLS[ai].name,
      installed: state.installed,
      connected: state.installed && state.signed_in,
      ...subscriptionState(ai, state),
      blocked: restricted(policy),
      acp: false,
      more_need_plan: false,
      models: SUBSCRIPTION_MODELS[ai],
    };
  });
}

async function openGroups(context) {
  const groups = [];
  for (const provider of providerRecords(context.db)) {
    if (!provider.allowed) continue;
    if (!provider.own && !(await readKey(context, keyAccountOf(provider)))) continue;
    const models = provider.models.filter((m) => m.allowed && (provider.own || m.recommended || provider.models.length === 1));
    groups.push({
      id: provider.id,
      name: provider.name,
      tag: provider.own ? (provider.custom ? "Your API server" : "Your server") : provider.country_name,
      custom: provider.custom,
      gpu: false,
      models: (models.length ? models : provider.models.slice(0, 1)).map(({ id, label }) => ({ id, label })),
    });
  }
  for (const own of ownConfigs(context.db).filter((c) => c.state === "ready"))
    groups.push({
      id: own.id,
      name: own.name,
      tag: "My GPU",
      custom: false,
      gpu: true,
      status: own.status,
      wake_s: own.wake_s,
      models: [{ id: own.hf, label: own.name }],
    });
  return groups;
}

function labelOf(ai, model, groups, openGroupsList, preset) {
  if (ai === "open_model") {
    const group = openGroupsList.find((g) => g.id === preset);
    const entry = group?.models.find((m) => m.id === model);
    return { label: entry?.label ?? model ?? "Open model", where: group?.name ?? preset ?? "" };
  }
  const group = groups.find((g) => g.ai === ai);
  const entry = SUBSCRIPTION_MODELS[ai]?.find((m) => m.id === model);
  return { label: entry?.label ?? group?.name ?? ai, where: CLI_TOOLS[ai]?.name ?? "" };
}

// Runs think through the AI engine's model whatever subscription is picked,
// so the menu names that model rather than the subscription.
async function engineModelAs(context, botId, thread, open) {
  const run = await botChatModel(context, { bot_id: botId, thread }).catch(() => null);
  if (!run) return { ai: "open_model", model: null, preset: null, label: "No model set up", where: "" };
  const group = open.find((g) => g.id === run.preset);
  const entry = group?.models.find((m) => m.id === run.model);
  return { ai: "open_model", model: run.model, preset: run.preset, label: entry?.label ?? run.model, where: group?.name ?? run.provider };
}

export async function chatModelView(context, { botId = null, thread = null } = {}) {
  const { db } = context;
  const policy = policyOf(db);
  const settings = readAiSettings(db);
  const groups = subscriptionGroups(context, policy);
  const open = await openGroups(context);
  const own = botId ? choiceOf(db, botId, thread) : null;
  // Chats run on open models and servers only, so one without a choice of its
  // own follows the default for all bots, never "the only subscription".
  let current;
  if (own) current = { ai: own.ai, model: own.model ?? null, preset: own.preset ?? null, source: own.source };
  else current = { ai: settings.mode ?? "open_model", model: settings.model, preset: settings.preset, source: "app" };
  if (current.ai === "open_model" && current.preset) Object.assign(current, labelOf(current.ai, current.model, groups, open, current.preset));
  else current = { ...(await engineModelAs(context, botId, thread, open)), source: current.source };
  return {
    current,
    groups,
    open_groups: open,
    accounts: await accountsByProvider(context),
    bot_account: own?.account ?? null,
    chat_account: own?.source === "chat" ? (own.account ?? null) : null,
    locked: policy.locked,
    app_default: { cli_models: settings.cli_models },
  };
}

function optionalText(value) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export async function bots_ai_choose(params, context) {
  const { db } = context;
  const bot = requireBot(db, params.bot_id);
  const thread = optionalText(params.thread);
  const perChat = thread !== null && params.as_bot_default !== true;
  const ai = params.ai;
  let choice = null;
  if (ai === "open_model") {
    const own = ownConfigs(db).find((c) => c.id === params.preset && c.state === "ready");
    const provider = providerRecords(db).find((p) => p.id === params.preset);
    if (own) choice = { ai, preset: own.id, model: own.hf, account: null };
    else {
      if (!provider) throw new Error(`unknown provider: ${params.preset}`);
      if (!provider.allowed) throw new Error(REFUSED_BY_RULES);
      choice = { ai, preset: provider.id, model: optionalText(params.model) ?? provider.models[0]?.id ?? null, account: null };
    }
  } else if (SUBSCRIPTIONS.includes(ai)) {
    if (restricted(policyOf(db))) throw new Error(REFUSED_BY_RULES);
    const account = optionalText(params.account);
    choice = { ai, model: optionalText(params.model), preset: null, account: account === "auto" ? null : account };
  } else if (ai !== "app_default") throw new Error(`unknown AI: ${ai}`);
  setChoice(db, bot.id, perChat ? thread : null, choice);
  // A new default for the bot replaces what this chat had picked for itself.
  if (!perChat && thread) setChoice(db, bot.id, thread, null);
  return chatModelView(context, { botId: bot.id, thread });
}

export async function bots_ai_defaults_set(params, context) {
  const models = params.cli_models;
  if (!models || typeof models !== "object" || Array.isArray(models)) throw new Error("cli_models must be an object");
  const merged = { ...readAiSettings(context.db).cli_models };
  for (const [ai, model] of Object.entries(models)) {
    if (!SUBSCRIPTIONS.includes(ai)) throw new Error(`unknown AI: ${ai}`);
    const id = optionalText(model);
    if (id === null) delete merged[ai];
    else merged[ai] = id;
  }
  writeAiSettings(context.db, { cli_models: merged });
  return chatModelView(context);
}

// A small job hands the tool a bot's reply, which may quote notes, mails
// and pages: only tools that take outside text do small jobs.
const CHORE_OPTIONS = Object.entries(CHORE_MODELS).filter(([ai]) => takesOutsideText(ai)).map(([ai, model]) => ({
  ai,
  value: `${ai}:${model}`,
  label: SUBSCRIPTION_MODELS[ai].find((m) => m.id === model).label,
  ai_name: NAMES[ai],
}));

// The small-jobs models of the plans the user linked, cheapest plan first.
export async function choreOptions(context) {
  const connected = new Set(subscriptionGroups(context, policyOf(context.db)).filter((g) => g.connected).map((g) => g.ai));
  return CHORE_OPTIONS.filter((o) => connected.has(o.ai));
}

async function choreState(context) {
  const options = (await choreOptions(context)).map(({ value, label, ai_name }) => ({ value, label, ai_name }));
  const state = { held: false, setting: readAiSettings(context.db).chore, options };
  if (options.length) state.auto = { label: options[0].label };
  return state;
}

export async function bots_chore_set(params, context) {
  const setting = params.setting;
  if (setting !== "auto" && setting !== "off" && !CHORE_OPTIONS.some((o) => o.value === setting))
    throw new Error(`setting must be auto, off or one of ${CHORE_OPTIONS.map((o) => o.value).join(", ")}`);
  writeAiSettings(context.db, { chore: setting });
  return choreState(context);
}

// Loads a bot's model on a local Ollama before the message arrives.
export async function bots_prewarm(params, context) {
  requireBot(context.db, params.id);
  const model = await botChatModel(context, { bot_id: params.id, thread: null }).catch(() => null);
  if (model?.api !== "ollama") return { ok: true, warmed: false };
  try {
    const answer = await requestJson(`${model.baseUrl}/api/generate`, {
      method: "POST",
      body: { model: model.model, keep_alive: "10m" },
      timeoutMs: PREWARM_TIMEOUT_MS,
      name: model.provider,
    });
    return { ok: answer.ok, warmed: answer.ok };
  } catch {
    return { ok: false, warmed: false };
  }
}

// The Think switch of the composer, offered where the model server has one.
export async function bots_think(params, context) {
  const model = await botChatModel(context).catch(() => null);
  const available = model?.api === "ollama";
  if (typeof params.on === "boolean") {
    if (!available) throw new Error("This model cannot be told to think first.");
    writeAiSettings(context.db, { think: params.on });
  }
  return { available, on: available && readAiSettings(context.db).think === true };
}

// A fresh look asks every provider with a saved key for its models again.
async function bots_ai_models(params, context) {
  if (params.fresh === true)
    await Promise.all(
      PROVIDERS.map(async (provider) => {
        if (await readKey(context, provider.id)) await refreshModels(context, provider, { fresh: true });
      }),
    );
  return chatModelView(context, { botId: optionalText(params.bot_id), thread: optionalText(params.thread) });
}

export const routes = {
  bots_ai_models,
  bots_ai_choose,
  bots_ai_defaults_set,
  bots_chore_get: (_params, context) => choreState(context),
  bots_chore_set,
  bots_prewarm,
  bots_think,
};
