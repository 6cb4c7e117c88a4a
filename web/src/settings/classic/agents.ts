// The background agents as the agent commands answer them, made into one
// shape whatever form the answer took.
import { isObject } from "./answers";

export type AgentRule = { id: string; text: string; enabled: boolean; builtin: boolean };
export type Agent = {
  id: string;
  name: string;
  desc: string;
  on: boolean;
  last: string;
  editsFiles: boolean;
  rules: AgentRule[] | null;
  placeholder: string;
};

const asText = (value: unknown): string => (value === null || value === undefined ? "" : String(value));
const textOr = (value: unknown, fallback: string): string => (typeof value === "string" ? value : fallback);

export function normaliseRule(rule: unknown, t: number): AgentRule {
  if (typeof rule === "string") return { id: `s${t}-${rule.slice(0, 16)}`, text: rule, enabled: true, builtin: false };
  if (isObject(rule)) {
    return {
      id: rule.id !== undefined && rule.id !== null ? String(rule.id) : `r${t}`,
      text: typeof rule.text === "string" ? rule.text : asText(rule.text),
      enabled: rule.enabled !== false,
      builtin: !!rule.builtin,
    };
  }
  return { id: `r${t}`, text: asText(rule), enabled: true, builtin: false };
}

function normaliseAgent(agent: unknown, index: number): Agent {
  const a = isObject(agent) ? agent : {};
  return {
    id: a.id !== undefined && a.id !== null ? String(a.id) : `agent-${index}`,
    name: textOr(a.name, "Agent"),
    desc: textOr(a.desc, ""),
    on: a.on === true || a.enabled === true,
    last: typeof a.last === "string" && a.last !== "" ? a.last : "-",
    editsFiles: !!a.editsFiles,
    rules: Array.isArray(a.rules) ? a.rules.map(normaliseRule) : a.supportsRules ? [] : null,
    placeholder: typeof a.placeholder === "string" ? a.placeholder : textOr(a.rulePlaceholder, ""),
  };
}

/** The agents in an answer: a bare list, or an object holding one; none for anything else. */
export function normaliseAgents(answer: unknown): Agent[] | null {
  const list = Array.isArray(answer) ? answer : isObject(answer) && Array.isArray(answer.agents) ? answer.agents : null;
  return list ? list.map(normaliseAgent) : null;
}

/** Why no agent runs, when the answer says agents.json cannot be read; else null. */
export function agentsProblem(answer: unknown): string | null {
  return isObject(answer) && Array.isArray(answer.agents) && typeof answer.error === "string" && answer.error !== "" ? answer.error : null;
}

/** The user's own rule texts, in order, as set_agent_rules takes them whole. */
export const ownRuleTexts = (agent: Agent): string[] =>
  (agent.rules ?? []).filter((r) => !r.builtin).map((r) => r.text).filter((text) => text !== "");
