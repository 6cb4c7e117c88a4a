// A list of agents to bring in: a head that counts the new ones, the ticked
// ones folded into chips, and the full list with tick boxes on "Review".
import { useState } from "react";
import { counted, type FoundItem, itemCountParts, listHead, MAX_CHIPS, previewCut, secretsBadge } from "./importText";

const CHIP_STEP_MS = 35;

type Props = { label: string; agents: FoundItem[]; ticked: string[]; toggle: (id: string) => void; disabled?: boolean };

function Head({ agents, ticked }: { agents: FoundItem[]; ticked: string[] }) {
  const head = listHead(agents, ticked);
  const word = head.n === 1 ? "bot" : "bots";
  if (head.none) return <span>{`${counted(head.n, "bot")} already in Tavro`}</span>;
  if (head.all) return <span><strong>{head.n}</strong>{` ${word} ready to come in`}</span>;
  return <span><strong>{head.k}</strong>{" of "}<strong>{head.n}</strong>{` ${word} ready to come in`}</span>;
}

function AgentRow({ agent, ticked, toggle, disabled }: { agent: FoundItem; ticked: boolean; toggle: () => void; disabled: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="imp-item">
      <label className="imp-tick">
        <input type="checkbox" checked={!agent.exists && ticked} disabled={disabled || !!agent.exists} onChange={toggle} />
        <span className={agent.exists ? "imp-name imp-dim" : "imp-name"}>{agent.name}</span>
      </label>
      <span className="imp-badges">
        {agent.exists && <span className="chip-tag">already in Tavro</span>}
        {agent.kind === "skill" && <span className="chip-tag">Skill</span>}
        {(agent.secrets ?? 0) > 0 && <span className="chip-tag imp-warn-tag">{secretsBadge(agent).text}</span>}
        {itemCountParts(agent, "off").map((c) => <span key={c} className="chip-tag">{c}</span>)}
        {agent.fresh && <span className="chip-tag">never set up</span>}
      </span>
      {agent.role && <p className="imp-dim imp-one-line">{agent.role}</p>}
      {agent.preview && (
        <button type="button" className="btn-link" aria-expanded={open} onClick={() => setOpen((o) => !o)}>{open ? "Hide" : "Preview"}</button>
      )}
      {open && <div className="imp-preview">{agent.preview}{previewCut(agent) && "…"}</div>}
    </div>
  );
}

export function AgentList({ label, agents, ticked, toggle, disabled = false }: Props) {
  const [open, setOpen] = useState(false);
  const chosen = agents.filter((a) => !a.exists && ticked.includes(a.id));
  const more = chosen.length - MAX_CHIPS;
  return (
    <div className="imp-agents" role="group" aria-label={label}>
      <div className="imp-actions imp-spread">
        <Head agents={agents} ticked={ticked} />
        <button type="button" className="btn-link" aria-expanded={open} onClick={() => setOpen((o) => !o)}>{open ? "Done" : "Review"}</button>
      </div>
      {open ? (
        <div className="imp-list">
          {agents.map((a) => (
            <AgentRow key={a.id} agent={a} ticked={ticked.includes(a.id)} toggle={() => toggle(a.id)} disabled={disabled} />
          ))}
        </div>
      ) : (
        <div className="imp-chips">
          {chosen.slice(0, MAX_CHIPS).map((a, i) => (
            <span key={a.id} className="chip imp-chip" title={a.role} style={{ animationDelay: `${i * CHIP_STEP_MS}ms` }}>{`✓ ${a.name}`}</span>
          ))}
          {more > 0 && (
            <button type="button" className="chip imp-chip" style={{ animationDelay: `${MAX_CHIPS * CHIP_STEP_MS}ms` }} onClick={() => setOpen(true)}>
              {`and ${more} more`}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
