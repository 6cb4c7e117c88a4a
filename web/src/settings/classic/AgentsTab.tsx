// The Agents tab: each background agent with its switch and its rules. Every
// agent command answers the whole list, which replaces the shown one only
// when it can be read as a list.
import { type KeyboardEvent, useState } from "react";
import { api } from "../../api/apiObject";
import { type Agent, type AgentRule, agentsProblem, normaliseAgents, ownRuleTexts } from "./agents";
import { quietly } from "./answers";

// The list an answer holds, with the reason no agent runs when it gives one.
export type Replace = (agents: Agent[], problem: string | null) => void;

async function changeAgents(call: () => Promise<unknown>, replace: Replace) {
  const answer = await quietly(call);
  const agents = normaliseAgents(answer);
  if (agents) replace(agents, agentsProblem(answer));
}

function Switch({ on, label, onChange, small = false }: { on: boolean; label: string; onChange: () => void; small?: boolean }) {
  return (
    <button type="button" role="switch" aria-checked={on} aria-label={label} title={small ? label : undefined}
      className={small ? "switch switch-small" : "switch"} data-on={on ? "true" : "false"} onClick={onChange} />
  );
}

function RuleLine({ agent, rule, replace }: { agent: Agent; rule: AgentRule; replace: Replace }) {
  const textClass = ["ag-rule-text", rule.enabled ? "" : "off", rule.builtin ? "builtin" : ""].filter(Boolean).join(" ");
  return (
    <li className="ag-rule">
      <Switch small on={rule.enabled} label={rule.enabled ? "Switch this rule off" : "Switch this rule on"}
        onChange={() => void changeAgents(() => api.setAgentRuleEnabled(agent.id, rule.id, !rule.enabled), replace)} />
      <span className="chip">{rule.builtin ? "built-in" : "yours"}</span>
      <span className={textClass}>{rule.text}</span>
      {!rule.builtin && (
        <button type="button" className="btn-icon" title="Delete this rule" aria-label="Delete this rule"
          onClick={() => void changeAgents(() => api.deleteAgentRule(agent.id, rule.id), replace)}>✕</button>
      )}
    </li>
  );
}

function RulesPanel({ agent, rules, replace }: { agent: Agent; rules: AgentRule[]; replace: Replace }) {
  const [typed, setTyped] = useState("");
  const add = () => {
    const text = typed.trim();
    if (!text) return;
    setTyped("");
    void changeAgents(() => api.setAgentRules(agent.id, [...ownRuleTexts(agent), text]), replace);
  };
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") add();
  };
  return (
    <div className="ag-rules">
      {rules.length === 0 && <p className="muted">No rules yet. Add one below to guide this agent.</p>}
      <ul>{rules.map((r) => <RuleLine key={r.id} agent={agent} rule={r} replace={replace} />)}</ul>
      <div className="cl-row">
        <input value={typed} aria-label="New rule" onChange={(e) => setTyped(e.target.value)} onKeyDown={onKey}
          placeholder={agent.placeholder ? `e.g. ${agent.placeholder}` : "Add a rule in plain English…"} />
        <button type="button" className="btn" onClick={add}>Add</button>
      </div>
    </div>
  );
}

export function AgentCard({ agent, replace }: { agent: Agent; replace: Replace }) {
  const [confirming, setConfirming] = useState(false);
  const [open, setOpen] = useState(false);
  const turn = (on: boolean) => void changeAgents(() => api.setAgent(agent.id, on), replace);
  const flip = () => {
    if (!agent.on && agent.editsFiles) setConfirming(true);
    else turn(!agent.on);
  };
  const rules = agent.rules;
  const rulesLabel = open ? "Hide rules" : rules && rules.length > 0 ? `Rules · ${rules.length}` : "Rules";
  return (
    <div className="cl-card ag-card">
      <div className="ag-head">
        <Switch on={agent.on} label={agent.name} onChange={flip} />
        <div className="ag-text">
          <strong>{agent.name}</strong>
          <span className="muted">{agent.desc}</span>
          <span className="muted">Last: <code>{agent.last}</code></span>
        </div>
        {rules && <button type="button" className="btn" onClick={() => setOpen(!open)}>{rulesLabel}</button>}
      </div>
      {confirming && (
        <div className="cl-notice">
          <p>This is the only agent that edits your files (it adds tags to new notes). Turn it on?</p>
          <button type="button" className="btn btn-primary" onClick={() => { setConfirming(false); turn(true); }}>Turn on</button>
          <button type="button" className="btn" onClick={() => setConfirming(false)}>Not now</button>
        </div>
      )}
      {open && rules && <RulesPanel agent={agent} rules={rules} replace={replace} />}
    </div>
  );
}

export function AgentsTab({ agents, problem, replace }: { agents: Agent[]; problem: string | null; replace: Replace }) {
  return (
    <div className="cl-agents">
      <p className="muted">
        Small background helpers. They act only on folders you've opened, and everything runs on this device. When unsure,
        they ask in the Inbox.
      </p>
      {problem !== null && <p className="card error" role="alert">{problem}</p>}
      {agents.length === 0 && <p className="muted">No agents to show.</p>}
      {agents.map((a) => <AgentCard key={a.id} agent={a} replace={replace} />)}
    </div>
  );
}
