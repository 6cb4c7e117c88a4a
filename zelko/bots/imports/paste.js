// The paste flows' routes: request texts, previews of pasted replies, and
// making bots of what the user kept ticked.
import { requireText } from "../json.js";
import { addBot, botsHere, emptyResult } from "./apply.js";
import {
  agentsRequestText,
  fullRequestText,
  jsonBlock,
  MIN_REPLY,
  NAME_MAX,
  picked,
  planOf,
  readPlan,
  requestText,
  secretsWarning,
} from "./plan.js";
import { foundItem, runPicked } from "./scan.js";
import { addSecrets, stripInto, stripSecrets } from "./strip.js";

const FROM = { claude_code: "Claude Code", codex: "Codex", claude_app: "Claude", chatgpt: "ChatGPT", grok_bot: "Grok Bot" };
const TOO_SHORT = "Paste the reply from Grok Bot first.";
const NO_AGENTS = "No agents were found in that reply. Paste the whole reply, with its JSON block.";

function roleFrom(kind) {
  return `Brought over from ${FROM[kind] ?? "another AI app"}`;
}

function readablePlan(text) {
  const preview = readPlan(text);
  if (!preview.ok) throw new Error(preview.error);
  return preview.plan;
}

function previewAnswer(text) {
  const { name, ...preview } = readPlan(text);
  return preview;
}

function applyPlan(context, { name, role, text, pick }) {
  const botName = requireText(name, "name");
  const plan = readablePlan(text);
  const choice = pick && typeof pick === "object" ? pick : {};
  const result = emptyResult();
  addBot(context, result, {
    name: botName,
    role,
    instructions: plan.instructions,
    skills: picked(plan.skills, choice.skills),
    memory: picked(plan.memory, choice.memory),
    routines: picked(plan.routines, choice.routines),
  });
  return result;
}

function slug(name) {
  return name.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "") || "agent";
}

// The agents of a Grok Bot reply as found items, with the entries they
// come from and the names the reply lists but does not give in full.
function readAgents(text) {
  const reply = typeof text === "string" ? text.trim() : "";
  if (reply.length < MIN_REPLY) return { ok: false, error: TOO_SHORT, agents: [], missing: [], warnings: [], found: [] };
  const value = jsonBlock(reply);
  if (!value || !Array.isArray(value.agents) || value.agents.length === 0)
    return { ok: false, error: NO_AGENTS, agents: [], missing: [], warnings: [], found: [] };
  const warnings = [];
  const secrets = { count: 0, kinds: {} };
  const used = new Set();
  const found = [];
  for (const agent of value.agents.slice(0, 300)) {
    const name = typeof agent?.name === "string" ? agent.name.trim().slice(0, NAME_MAX) : "";
    if (!name) continue;
    let id = `agent:${slug(name)}`;
    for (let n = 2; used.has(id); n += 1) id = `agent:${slug(name)}-${n}`;
    used.add(id);
    const own = { count: 0, kinds: {} };
    const plan = planOf(agent, own, warnings);
    const role = stripInto(own, typeof agent.role === "string" ? agent.role.trim().slice(0, 120) : "");
    addSecrets(secrets, own);
    const entry = { id, name, kind: "agent", role, origin: "Grok Bot", ...plan, fresh: plan.instructions.length === 0 };
    found.push({ entry, secrets: own });
  }
  if (secrets.count) warnings.unshift(secretsWarning(secrets));
  const given = new Set(found.map((one) => one.entry.name.toLowerCase()));
  const listed = Array.isArray(value.names) ? value.names.filter((n) => typeof n === "string" && n.trim()) : [];
  const missing = [...new Set(listed.map((n) => n.trim()))].filter((n) => !given.has(n.toLowerCase()));
  return { ok: found.length > 0, error: found.length ? null : NO_AGENTS, agents: [], missing, warnings, found };
}

export const routes = {
  bots_importfrom_request: (params) => ({ text: requestText(params?.kind) }),

  bots_importfrom_preview: (params) => previewAnswer(params?.text),

  bots_importfrom_apply: (params, context) =>
    applyPlan(context, { name: params.name, role: roleFrom(params.kind), text: params.text, pick: params.pick }),

  bots_import_full_request: () => ({ text: fullRequestText() }),

  bots_import_full_preview: (params) => previewAnswer(params?.text),

  bots_import_full_apply: (params, context) =>
    applyPlan(context, {
      name: params.name,
      role: typeof params.role === "string" && params.role.trim() ? params.role : roleFrom("grok_bot"),
      text: params.text,
    }),

  bots_importfrom_agents_request: () => ({ text: agentsRequestText() }),

  bots_importfrom_agents_preview: (params, { db }) => {
    const { found, ...answer } = readAgents(params?.text);
    const here = botsHere(db);
    return { ...answer, agents: found.map((one) => foundItem(one, here)) };
  },

  bots_importfrom_agents_apply: (params, context) => {
    const read = readAgents(params?.text);
    if (!read.ok) throw new Error(read.error);
    return runPicked(context, read.found, params.ids);
  },

  bots_import_paste: (params, context) => {
    const name = requireText(params.name, "name");
    const instructions = stripSecrets(requireText(params.instructions, "instructions")).text;
    const result = emptyResult();
    addBot(context, result, { name, role: roleFrom(null), instructions });
    return result;
  },
};
