// The model settings store, the one place every route that uses a model
// reads from: local-models.json of the data folder, without keys. Provider
// keys in a settings patch go to the key store; keys that an earlier build
// wrote into the file are moved there on the first read.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { readJsonObject, serialised } from "./files.js";
import { checkedHost, CLOUD_PROVIDERS, DEFAULT_LMSTUDIO_HOST } from "./providers.js";
import { removeKey, saveKey } from "./keys.js";

export const MODEL_SETTINGS_FILE = "local-models.json";

export const DEFAULT_SETTINGS = {
  chatProvider: "auto",
  chatModel: null,
  embedModel: null,
  lmstudioHost: DEFAULT_LMSTUDIO_HOST,
  ollamaHost: null,
  aiMode: "local",
  subscriptionEngine: null,
  engineChosen: false,
  cloudProvider: "openrouter",
  cloudModel: null,
  cloudEmbedModel: null,
};

const KEY_MEMBERS = Object.fromEntries(Object.entries(CLOUD_PROVIDERS).map(([id, p]) => [p.keyMember, id]));

function oneOf(...values) {
  return (value, name) => {
    if (!values.includes(value)) throw new Error(`${name} must be one of ${values.join(", ")}`);
    return value;
  };
}

// Model names and addresses: a text, or null; a blank text counts as null.
function textOrNull(value, name) {
  if (value === null) return null;
  if (typeof value !== "string") throw new Error(`${name} must be a text or null`);
  return value.trim() === "" ? null : value.trim();
}

function hostOrNull(value, name) {
  const text = textOrNull(value, name);
  return text === null ? null : checkedHost(text);
}

const RULES = {
  chatProvider: oneOf("auto", "ollama", "lmstudio"),
  chatModel: textOrNull,
  embedModel: textOrNull,
  lmstudioHost: (value, name) => hostOrNull(value, name) ?? DEFAULT_LMSTUDIO_HOST,
  ollamaHost: hostOrNull,
  aiMode: oneOf("local", "cloud", "subscription"),
  subscriptionEngine: textOrNull,
  engineChosen: (value, name) => {
    if (typeof value !== "boolean") throw new Error(`${name} must be true or false`);
    return value;
  },
  cloudProvider: oneOf(...Object.keys(CLOUD_PROVIDERS)),
  cloudModel: textOrNull,
  cloudEmbedModel: textOrNull,
};

function settingsFile(context) {
  return path.join(context.dataDir, MODEL_SETTINGS_FILE);
}

// An earlier build saved a hosted mode, "managed", that no service here
// answers: a file that still names it counts as no engine chosen, so the
// user is asked to choose again instead of being left with no model.
const RETIRED_AI_MODE = "managed";

function withDefaults(stored) {
  const settings = { ...DEFAULT_SETTINGS };
  for (const [name, rule] of Object.entries(RULES)) {
    if (!(name in stored)) continue;
    try {
      settings[name] = rule(stored[name], name);
    } catch {
      // A value this build cannot read keeps its default.
    }
  }
  if (stored.aiMode === RETIRED_AI_MODE) settings.engineChosen = false;
  return settings;
}

function writeSettings(context, settings) {
  writeFileAtomic(settingsFile(context), JSON.stringify(settings, null, 2), { mode: 0o644, makeFolder: true });
}

// A file that is not a JSON object is kept beside itself before it is replaced.
function readStored(context, now) {
  const file = settingsFile(context);
  const stored = readJsonObject(file);
  if (stored !== null) return stored;
  fs.renameSync(file, `${file}.invalid-${now()}`);
  return {};
}

async function moveKeysOut(context, stored) {
  const keys = Object.keys(KEY_MEMBERS).filter((member) => member in stored);
  if (keys.length === 0) return false;
  for (const member of keys) {
    const key = stored[member];
    if (typeof key === "string" && key.trim() !== "") await saveKey(context, KEY_MEMBERS[member], key.trim());
  }
  return true;
}

// The settings in force, every member present.
export function readModelSettings(context, { now = Date.now } = {}) {
  const file = settingsFile(context);
  return serialised(file, async () => {
    const stored = readJsonObject(file) ?? {};
    if (!(await moveKeysOut(context, stored))) return withDefaults(stored);
    const settings = withDefaults(readStored(context, now));
    writeSettings(context, settings);
    return settings;
  });
}

// Applies a patch of members to change and answers the new settings. A patch
// that is not an object, or names a member this store does not keep, or
// gives one a value it cannot take, changes nothing and throws.
export async function updateModelSettings(context, patch, { now = Date.now } = {}) {
  if (!patch || typeof patch !== "object" || Array.isArray(patch)) throw new Error("settings must be an object");
  const changes = {};
  const keys = {};
  for (const [name, value] of Object.entries(patch)) {
    if (name in KEY_MEMBERS) keys[KEY_MEMBERS[name]] = textOrNull(value, name);
    else if (name in RULES) changes[name] = RULES[name](value, name);
    else throw new Error(`unknown setting: ${name}`);
  }
  const file = settingsFile(context);
  return serialised(file, async () => {
    const stored = readStored(context, now);
    await moveKeysOut(context, stored);
    for (const [provider, key] of Object.entries(keys)) {
      if (key === null) await removeKey(context, provider);
      else await saveKey(context, provider, key);
    }
    const settings = { ...withDefaults(stored), ...changes };
    writeSettings(context, settings);
    return settings;
  });
}
