// Grok Bot: the agents read from the app with their full setup one by one,
// and below them the one-paste transfer of all agents.
import { useEffect, useRef, useState } from "react";
import { FullSetupPanel } from "./FullSetupPanel";
import { GrokAgentsPaste } from "./GrokAgentsPaste";
import {
  addedBotsText, type FlowHost, type FoundItem, FULL_SETUP_REQUEST, grokAgentUrl, messageOf, newIds, readItems, readResult,
} from "./importText";
import type { CopyText } from "./useCopyFlag";
import { useWork } from "./useWork";
import { copyToClipboard } from "../../ui/clipboard";

type Props = { host: FlowHost; open: (url: string) => Promise<unknown>; copy?: CopyText };

export function GrokBotFlow({ host, open, copy = copyToClipboard }: Props) {
  const { call, say, showRoutines } = host;
  const { alive, busy, work } = useWork(say);
  const [agents, setAgents] = useState<FoundItem[] | null>(null);
  const [ticked, setTicked] = useState<string[]>([]);
  const [full, setFull] = useState<FoundItem | null>(null);
  const latest = useRef(0);

  const look = async () => {
    const mine = ++latest.current;
    setAgents(null);
    try {
      const found = readItems(await call("bots_import_scan", { source: "grok_bot" }), "agents");
      if (!alive.current || mine !== latest.current) return;
      setAgents(found);
      setTicked(newIds(found));
    } catch (e) {
      if (!alive.current || mine !== latest.current) return;
      setAgents([]);
      setTicked([]);
      say(messageOf(e, "Could not look for bots."));
    }
  };
  useEffect(() => {
    void look();
  }, [call]);

  const add = () => work(async () => {
    const result = readResult(await call("bots_import_run", { source: "grok_bot", ids: ticked }));
    if (!alive.current) return;
    say(addedBotsText(result));
    void look();
  }, "Import failed.");

  const getFullSetup = async (agent: FoundItem) => {
    const answer = (await call("bots_import_full_request", {}).catch(() => null)) as { text?: unknown } | null;
    const request = typeof answer?.text === "string" && answer.text.trim() !== "" ? answer.text : FULL_SETUP_REQUEST;
    await copy(request).catch(() => false);
    if (agent.grok_id) await Promise.resolve().then(() => open(grokAgentUrl(agent.grok_id as string))).catch(() => {});
    if (!alive.current) return;
    showRoutines([]);
    setFull(agent);
  };

  const toggle = (id: string) => setTicked((t) => (t.includes(id) ? t.filter((x) => x !== id) : [...t, id]));
  return (
    <div className="imp-flow">
      {agents === null ? <p className="imp-dim">Looking...</p>
        : agents.length === 0 ? <p className="imp-dim">No bots found. Open the Grok Bot app once, then try again.</p>
        : agents.map((a) => (
          <div key={a.id} className="imp-item">
            <label className="imp-tick">
              <input type="checkbox" checked={!a.exists && ticked.includes(a.id)} disabled={!!a.exists} onChange={() => toggle(a.id)} />
              <span className="imp-name">{a.name}</span>
            </label>
            <span className="imp-badges">
              {a.exists && <span className="chip-tag">Already here</span>}
              {a.thin && <span className="chip-tag">Short</span>}
            </span>
            {a.role && <p className="imp-dim imp-few-lines">{a.role}</p>}
            <button type="button" className="btn-link" onClick={() => void getFullSetup(a)}>Get full setup</button>
          </div>
        ))}
      {ticked.length > 0 && (
        <div className="imp-add">
          <p className="imp-dim">Comes with its name and stored instructions. Skills, memory and routines stay in Grok Bot unless you use Get full setup.</p>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void add()}>{`Add ${ticked.length} to Tavro`}</button>
        </div>
      )}
      {full && <FullSetupPanel key={full.id} agent={full} host={host} onClose={() => setFull(null)} />}
      <section className="imp-group">
        <h4>Bring all your agents over at once</h4>
        <p className="imp-dim">Their full setup lives on Grok's servers, so this takes one paste. Nothing in Grok Bot changes, and routines stay off.</p>
        <GrokAgentsPaste call={call} copy={copy} />
      </section>
    </div>
  );
}
