// The background agents' switches and rules as the user set them in
// agents.json of the data folder (written by the program), and the line
// each agent adds there when it has done something, which the agents
// screen shows as what it did last. The catalogue (defaults and built-in
// rules) is the data file the program builds in too.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE } from "../core/db.js";
import { withFileLock } from "../notes/ignore_file.js";

export const AGENTS_FILE = "agents.json";
const ACTIVITY_KEPT = 20;
const LINE_CHARS = 140;

const SHARED = JSON.parse(fs.readFileSync(new URL("./background_agents.json", import.meta.url), "utf8"));
const CATALOGUE = Object.fromEntries(SHARED.agents.map((row) => [row.id, { on: row.defaultEnabled, rules: row.builtinRules }]));
export const UNREADABLE_HINT = SHARED.unreadableHint;

const agentsFile = (dataDir) => path.join(dataDir, AGENTS_FILE);

const isObject = (value) => Boolean(value) && typeof value === "object" && !Array.isArray(value);
const isStore = (value) => isObject(value) && isObject(value.agents);

// { value } of a readable file (null when there is none), or { error } when
// the file is there and holds no agent settings: then no agent acts, as a
// switch the user may have turned off cannot be read.
function readStore(dataDir) {
  let bytes;
  try {
    bytes = fs.readFileSync(agentsFile(dataDir));
  } catch (error) {
    if (error.code === "ENOENT") return { value: null };
    return { error: `agents.json cannot be read (${error.message}), so no background agent runs. ${UNREADABLE_HINT}` };
  }
  let value;
  try {
    // Read as the program reads it: malformed UTF-8 is refused and a
    // byte-order mark is read past.
    value = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
  } catch {
    return { error: `agents.json is not valid JSON, so no background agent runs. ${UNREADABLE_HINT}` };
  }
  if (value === null || Array.isArray(value) || (isObject(value) && !Object.hasOwn(value, "agents")) || isStore(value)) return { value };
  return { error: `agents.json does not hold the agents' settings, so no background agent runs. ${UNREADABLE_HINT}` };
}

// Whether the agent is on and the texts of its rules that are on, built-in
// ones first. A file in the older list form is read as the program reads it;
// a file that cannot be read keeps every agent off and says why.
export function agentChoice(dataDir, id) {
  const row = CATALOGUE[id] ?? { on: false, rules: [] };
  const { value, error } = readStore(dataDir);
  if (error) return { enabled: false, rules: [], error };
  if (Array.isArray(value)) {
    const legacy = value.filter((e) => e?.id === id).at(-1);
    if (!legacy) return { enabled: row.on, rules: row.rules.map((r) => r.text) };
    const custom = Array.isArray(legacy.custom) ? legacy.custom.filter((r) => typeof r === "string") : [];
    return { enabled: legacy.on !== false, rules: [...row.rules.map((r) => r.text), ...custom] };
  }
  const record = isStore(value) && isObject(value.agents[id]) ? value.agents[id] : {};
  const off = new Set(Array.isArray(record.disabledBuiltinRules) ? record.disabledBuiltinRules : []);
  const custom = Array.isArray(record.customRules) ? record.customRules : [];
  return {
    enabled: typeof record.enabled === "boolean" ? record.enabled : row.on,
    rules: [
      ...row.rules.filter((r) => !off.has(r.id)).map((r) => r.text),
      ...custom.filter((r) => r && typeof r.text === "string" && r.text.trim() !== "" && r.enabled !== false).map((r) => r.text),
    ],
  };
}

// The program writes agents.json with every object's members in ascending order.
function sortedValue(value) {
  if (Array.isArray(value)) return value.map(sortedValue);
  if (value && typeof value === "object")
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, sortedValue(value[key])]));
  return value;
}

// Adds the line, newest first, under the lock the program takes for the
// file. A file that is not the store is left alone: the line is dropped.
export function noteAgentActivity(dataDir, id, text, now = Date.now()) {
  const file = agentsFile(dataDir);
  return withFileLock(file, () => {
    const { value, error } = readStore(dataDir);
    const store = value === null ? { agents: {} } : value;
    if (error || !isStore(store)) return false;
    const record = store.agents[id] ?? { enabled: CATALOGUE[id]?.on ?? false, customRules: [], disabledBuiltinRules: [], activity: [] };
    const activity = Array.isArray(record.activity) ? record.activity : [];
    record.activity = [{ ts: now, text: text.slice(0, LINE_CHARS) }, ...activity].slice(0, ACTIVITY_KEPT);
    store.agents[id] = record;
    writeFileAtomic(file, `${JSON.stringify(sortedValue(store), null, 2)}\n`, { mode: FILE_MODE });
    return true;
  });
}
