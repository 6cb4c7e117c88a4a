// The paste flows: the request the user pastes into the other app, and the
// reading of its reply. The request asks for one JSON block (instructions,
// skills, memory, routines); a reply without one comes in as plain
// instructions. Secrets are stripped from everything read.
import fs from "node:fs";
import { stripInto } from "./strip.js";
import { readSchedule } from "./when.js";

const LIMITS = JSON.parse(fs.readFileSync(new URL("./limits.json", import.meta.url), "utf8"));
export const MIN_REPLY = LIMITS.shortestReply;
export const NAME_MAX = LIMITS.longestName;
const MAX_REPLY = 400 * 1024;
const MAX_LIST = 100;

const PLAN_SHAPE = `\`\`\`json
{
  "tavro_import": 1,
  "name": "a short name for this assistant",
  "instructions": "the full instructions, word for word",
  "skills": [{ "name": "skill name", "what": "what it does and how" }],
  "memory": ["one thing you remember about me per line"],
  "routines": [{ "name": "routine name", "when": "a cron line such as 30 9 * * 1-5", "what": "what to do each time" }]
}
\`\`\``;

const RULES = `Leave out passwords, API keys and tokens. Use empty lists for anything you do not have. Do not change anything; only write it out.`;

const WHERE = {
  claude_code: "Read your own setup on this computer: your skills, agents and memory files such as CLAUDE.md.",
  codex: "Read your own setup on this computer: your skills and instruction files such as AGENTS.md.",
  claude_app: "Write out the setup of this project or chat: its instructions, the knowledge you keep, and anything scheduled.",
  chatgpt: "Write out the setup of this chat or custom GPT: its instructions, what you remember about me, and any scheduled tasks.",
};

export function requestText(kind) {
  const where = WHERE[kind] ?? WHERE.claude_app;
  return `I am moving this assistant into Tavro, another AI app. ${where}\n\nReply with one JSON block in exactly this form:\n\n${PLAN_SHAPE}\n\n${RULES}`;
}

export function fullRequestText() {
  return `I am copying you into another app. Write out your complete setup: your full instructions, your skills, what you remember, your routines with their schedules.\n\nReply with one JSON block in exactly this form:\n\n${PLAN_SHAPE}\n\n${RULES}`;
}

export function agentsRequestText() {
  return (
    "I am copying my agents into Tavro, another AI app. List every agent I have by name in \"names\", and write out as many of them in full as fit in one reply.\n\n" +
    "Reply with one JSON block in exactly this form:\n\n```json\n" +
    '{\n  "tavro_import": 2,\n  "names": ["every agent name"],\n  "agents": [{ "name": "agent name", "role": "one line on what it does", "instructions": "its full instructions", ' +
    '"skills": [{ "name": "skill name", "what": "what it does" }], "memory": ["what it remembers, one per line"], ' +
    '"routines": [{ "name": "routine name", "when": "a cron line such as 0 8 * * *", "what": "what to do" }] }]\n}\n```\n\n' +
    RULES
  );
}

// The JSON object of a reply: its fenced block, else its outermost braces.
// `undefined` when the reply holds none, null when it is there but broken.
export function jsonBlock(text) {
  const fenced = [...text.matchAll(/```(?:json)?\s*\n([\s\S]*?)```/g)].map((m) => m[1]).find((b) => b.trim().startsWith("{"));
  const start = text.indexOf("{");
  const candidate = fenced ?? (start >= 0 ? text.slice(start, text.lastIndexOf("}") + 1) : undefined);
  if (candidate === undefined || !/"(tavro_import|instructions|agents)"/.test(candidate)) return undefined;
  try {
    const value = JSON.parse(candidate);
    return value && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

function textOf(value, limit) {
  return typeof value === "string" ? value.trim().slice(0, limit) : "";
}

function listOf(value) {
  return Array.isArray(value) ? value.slice(0, MAX_LIST) : [];
}

function plural(n, word) {
  return `${n} ${word}${n === 1 ? "" : "s"}`;
}

// The plan of one assistant from a reply's object, secrets stripped.
// Routines whose schedule cannot be read are left out with a warning.
export function planOf(value, secrets, warnings) {
  const clean = (text) => stripInto(secrets, text);
  const routines = [];
  for (const r of listOf(value.routines)) {
    const name = textOf(r?.name, 80) || "Routine";
    const what = clean(textOf(r?.what ?? r?.prompt, 4000));
    const schedule = readSchedule(r?.when ?? r?.schedule);
    if (!what || !schedule) {
      warnings.push(`Could not read when "${name}" runs, so it is left out.`);
      continue;
    }
    routines.push({ name, understood: true, said_as: schedule.when, what, rrule: schedule.rrule, when: schedule.when });
  }
  return {
    instructions: clean(textOf(value.instructions, 100000)),
    skills: listOf(value.skills)
      .map((s) => ({ name: textOf(s?.name, 80), what: clean(textOf(s?.what ?? s?.description, 2000)) }))
      .filter((s) => s.name),
    memory: listOf(value.memory).map((line) => clean(textOf(line, 500))).filter(Boolean),
    routines,
  };
}

export function secretsWarning(secrets) {
  return `Removed ${plural(secrets.count, "secret")} (${Object.keys(secrets.kinds).join(", ")}). Add a fresh key by hand where it is needed.`;
}

function refused(error) {
  return { ok: false, error, structured: false, warnings: [], plan: null };
}

// A plan preview of a pasted reply; `name` is the name the reply gives.
export function readPlan(text) {
  const reply = typeof text === "string" ? text.trim() : "";
  if (reply.length < MIN_REPLY) return refused("That reply is too short to read.");
  if (reply.length > MAX_REPLY) return refused("That reply is too long to read.");
  const secrets = { count: 0, kinds: {} };
  const warnings = [];
  const value = jsonBlock(reply);
  const structured = Boolean(value && (typeof value.instructions === "string" || Array.isArray(value.skills)));
  let plan;
  let name = "";
  if (structured) {
    plan = planOf(value, secrets, warnings);
    name = textOf(value.name, NAME_MAX);
  } else {
    if (value === null) warnings.push("The setup block in the reply could not be read, so all of it comes in as instructions.");
    plan = { instructions: stripInto(secrets, reply), skills: [], memory: [], routines: [] };
  }
  if (secrets.count) warnings.unshift(secretsWarning(secrets));
  return { ok: true, error: null, structured, warnings, plan, name };
}

// The entries of `list` whose indexes `picked` names; all of them when the
// pick does not name that list.
export function picked(list, indexes) {
  if (!Array.isArray(indexes)) return list;
  const wanted = new Set(indexes.filter(Number.isInteger));
  return list.filter((_, i) => wanted.has(i));
}
