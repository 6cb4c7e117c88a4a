// What the bots think with: the default for all bots (mode, provider and
// model), the backup model, per-provider parameters, the default model of
// each AI subscription, the small-jobs model, the last connection test, the
// user's own and custom model servers, and each bot's and thread's own
// choice. Kept in the server's settings; keys never are (they live in the
// models key store).
import { randomBytes } from "node:crypto";
import { getSetting, setSetting } from "../../core/settings.js";

const SETTINGS = "bots.ai";
const SERVERS = "bots.ai.servers";
const CHOICES = "bots.ai.choices";

export const SUBSCRIPTIONS = ["claude_code", "codex", "grok", "grok_acp"];
export const MODES = ["open_model", "claude_code", "codex", "grok"];

const DEFAULTS = {
  mode: null,
  preset: null,
  model: null,
  region: null,
  backup: null,
  last_test: null,
  params: {},
  cli_models: {},
  chore: "auto",
  think: false,
};

export function readAiSettings(db) {
  return { ...DEFAULTS, ...(getSetting(db, SETTINGS) ?? {}) };
}

export function writeAiSettings(db, patch) {
  const settings = { ...readAiSettings(db), ...patch };
  setSetting(db, SETTINGS, settings);
  return settings;
}

// Own servers (found on this computer or the network) and custom
// OpenAI-compatible servers: { id, name, origin, kind, custom, here, local,
// keyless, window, models: [{ id, label, ... }] }.
export function readServers(db) {
  const list = getSetting(db, SERVERS);
  return Array.isArray(list) ? list : [];
}

export function writeServers(db, servers) {
  setSetting(db, SERVERS, servers);
}

export function findServer(db, id) {
  return readServers(db).find((server) => server.id === id) ?? null;
}

export function newServerId(prefix) {
  return `${prefix}-${randomBytes(4).toString("hex")}`;
}

// The key store account of a server's key; catalogue providers use their id.
export function serverKeyAccount(id) {
  return `server:${id}`;
}

// Removes a server, and every choice that named it falls back to the default.
export function removeServer(db, id) {
  writeServers(db, readServers(db).filter((server) => server.id !== id));
  const settings = readAiSettings(db);
  const patch = {};
  if (settings.preset === id) Object.assign(patch, { preset: null, model: null, mode: null, last_test: null });
  if (settings.backup?.preset === id) patch.backup = null;
  if (Object.keys(patch).length) writeAiSettings(db, patch);
  const choices = readChoices(db);
  for (const [botId, choice] of Object.entries(choices.bots)) if (choice.preset === id) delete choices.bots[botId];
  for (const threads of Object.values(choices.threads))
    for (const [thread, choice] of Object.entries(threads)) if (choice.preset === id) delete threads[thread];
  setSetting(db, CHOICES, choices);
}

// { bots: { botId: choice }, threads: { botId: { thread: choice } } }, each
// choice { ai, model, preset, account }.
export function readChoices(db) {
  const stored = getSetting(db, CHOICES) ?? {};
  return { bots: stored.bots ?? {}, threads: stored.threads ?? {} };
}

export function setChoice(db, botId, thread, choice) {
  const choices = readChoices(db);
  if (thread) {
    choices.threads[botId] ??= {};
    if (choice) choices.threads[botId][thread] = choice;
    else delete choices.threads[botId][thread];
  } else if (choice) choices.bots[botId] = choice;
  else delete choices.bots[botId];
  setSetting(db, CHOICES, choices);
}

// The choice in force for a bot's thread, and where it comes from.
export function choiceOf(db, botId, thread) {
  const choices = readChoices(db);
  const own = thread ? choices.threads[botId]?.[thread] : null;
  if (own) return { ...own, source: "chat" };
  if (choices.bots[botId]) return { ...choices.bots[botId], source: "bot" };
  return null;
}

// The bot record's own view of its choice: `ai` ("app_default" when it
// follows the default for all bots), `model` ("<provider>::<model>" for an
// open model) and `bot_account` when it is pinned to one account.
export function botAiFields(db, botId) {
  const choice = readChoices(db).bots[botId];
  if (!choice) return { ai: "app_default", model: null };
  const model =
    choice.ai !== "open_model" ? (choice.model ?? null) : choice.model ? `${choice.preset}::${choice.model}` : null;
  return { ai: choice.ai, model, ...(choice.account ? { bot_account: choice.account } : {}) };
}
