// The background agents' switches and rules as the user set them in
// agents.json of the data folder (written by the program), and the line
// each agent adds there when it has done something, which the agents
// screen shows as what it did last. Defaults and built-in rules are those of
// the program's catalogue.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE } from "../core/db.js";
import { withFileLock } from "../notes/ignore_file.js";

export const AGENTS_FILE = "agents.json";
const ACTIVITY_KEPT = 20;
const LINE_CHARS = 140;

const CATALOGUE = {
  indexer: { on: true, rules: [] },
  keeper: {
    on: true,
    rules: [
      { id: "about-author", text: "Only remember facts about the note author: their life, work, decisions, preferences, people and plans." },
      { id: "skip-reference", text: "Ignore copied articles, documentation, recipes and other reference material that says nothing about the author." },
    ],
  },
  pdf: { on: true, rules: [{ id: "ask-large", text: "Ask first for PDFs over 20 MB." }] },
  tidier: { on: false, rules: [] },
  claudemode: { on: true, rules: [] },
  scout: { on: true, rules: [] },
};

const agentsFile = (dataDir) => path.join(dataDir, AGENTS_FILE);

function readFile(dataDir) {
  try {
    return JSON.parse(fs.readFileSync(agentsFile(dataDir), "utf8"));
  } catch {
    return undefined;
  }
}

const isStore = (value) =>
  Boolean(value) && typeof value === "object" && !Array.isArray(value) && Boolean(value.agents) && typeof value.agents === "object";

// Whether the agent is on and the texts of its rules that are on, built-in
// ones first. A file in the older list form is read as the program reads it.
export function agentChoice(dataDir, id) {
  const row = CATALOGUE[id] ?? { on: false, rules: [] };
  const value = readFile(dataDir);
  if (Array.isArray(value)) {
    const legacy = value.filter((e) => e?.id === id).at(-1);
    if (!legacy) return { enabled: row.on, rules: row.rules.map((r) => r.text) };
    const custom = Array.isArray(legacy.custom) ? legacy.custom.filter((r) => typeof r === "string") : [];
    return { enabled: legacy.on !== false, rules: [...row.rules.map((r) => r.text), ...custom] };
  }
  const store = isStore(value) ? value : null;
  const record = store?.agents?.[id] ?? {};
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
    const value = fs.existsSync(file) ? readFile(dataDir) : { agents: {} };
    if (!isStore(value)) return false;
    const store = value;
    const record = store.agents[id] ?? { enabled: CATALOGUE[id]?.on ?? false, customRules: [], disabledBuiltinRules: [], activity: [] };
    const activity = Array.isArray(record.activity) ? record.activity : [];
    record.activity = [{ ts: now, text: text.slice(0, LINE_CHARS) }, ...activity].slice(0, ACTIVITY_KEPT);
    store.agents[id] = record;
    writeFileAtomic(file, `${JSON.stringify(sortedValue(store), null, 2)}\n`, { mode: FILE_MODE });
    return true;
  });
}
