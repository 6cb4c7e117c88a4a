// The AI access panel: the access policy that every AI app is held to, the
// connected agents, and the block that connects AI apps.
import { type CSSProperties, useEffect, useState } from "react";
import { api } from "../api";
import { chooseFolder } from "../api/windowControls";
import { normalizeMcpPolicy, SectionLabel, ToggleRow } from "../ui";
import type { McpPolicy } from "../ui/formatting";
import {
  changesMemory, connectorNotesFolder, kindVisible, MEMORY_CHANGE_LINE, policyProblem, policySummary, toolGroups, type ToolInfo, toolOn,
} from "./accessModel";
import { ConnectAiApps } from "./ConnectAiApps";
import { ConnectedAgents } from "./ConnectedAgents";
import { useMcpSetup } from "./useMcpSetup";
import "./aiapps.css";

type Props = { showIntro?: boolean; showOpenClaw?: boolean; showPolicy?: boolean; showApps?: boolean };
type PolicyReply = { policy?: unknown; tools?: unknown; kinds?: unknown; error?: unknown } | null;

const OFF: CSSProperties = { opacity: 0.45, pointerEvents: "none" };

export function AiAccessPanel({ showIntro = true, showOpenClaw = true, showPolicy = true, showApps = true }: Props) {
  const [policy, setPolicy] = useState<McpPolicy | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [tools, setTools] = useState<ToolInfo[]>([]);
  const [kinds, setKinds] = useState<string[]>([]);
  const setup = useMcpSetup();
  const [word, setWord] = useState("");
  const [folder, setFolder] = useState("");
  const [open, setOpen] = useState(false);
  const [sources, setSources] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    void Promise.resolve(api.getMcpPolicy()).then((reply: PolicyReply) => {
      if (!alive) return;
      const fault = policyProblem(reply);
      setPolicy(normalizeMcpPolicy(reply?.policy) ?? (fault === null ? null : normalizeMcpPolicy({ enabled: false })));
      setProblem(fault);
      if (Array.isArray(reply?.tools)) setTools(reply.tools as ToolInfo[]);
      if (Array.isArray(reply?.kinds)) setKinds(reply.kinds as string[]);
    }, () => {});
    void Promise.resolve(api.roots()).then((reply) => { if (alive) setSources(connectorNotesFolder(reply)); }, () => {});
    return () => { alive = false; };
  }, []);

  if (!policy) return <p className="muted">Loading AI access...</p>;

  const send = async (action: Record<string, unknown>) => {
    const reply = (await Promise.resolve(api.setMcpPolicy(action)).catch(() => null)) as PolicyReply;
    const next = normalizeMcpPolicy(reply?.policy);
    if (next) {
      setPolicy(next);
      setProblem(policyProblem(reply));
    }
  };
  // A damaged or mistyped file shares nothing; no switch may seem to work
  // until the user mends it, and a click would overwrite what they typed.
  const shared = policy.enabled && problem === null;
  const addFolder = (path: string) => { if (path.trim() !== "") void send({ action: "addFolder", text: path.trim() }); };
  const choose = async () => {
    const path = await chooseFolder("Choose a private folder").catch(() => null);
    if (path) addFolder(path);
  };

  return (
    <div className="ai-access">
      {showPolicy && (
        <>
          {showIntro && <p className="muted">Claude, ChatGPT, Cursor, OpenClaw and other MCP apps can query Tavro only through these rules. The enforcement happens inside Tavro on this machine.</p>}
          {problem !== null && <p className="card error" role="alert">{problem}</p>}
          <div className={`card${shared ? " accent" : ""}`} style={problem === null ? undefined : OFF} aria-disabled={problem !== null}>
            <ToggleRow on={shared} onChange={(enabled) => void send({ action: "setEnabled", enabled })}
              label="Allow AI apps to access Tavro" sub="Claude, ChatGPT, Cursor, OpenClaw and friends. Apps cannot bypass these rules." />
          </div>
          <div className="ai-access-rules" style={shared ? undefined : OFF} aria-disabled={!shared}>
            {sources !== null && (
              <div className="card">
                <ToggleRow on={policy.privateFolders.includes(sources)} label="Keep notes from connectors private"
                  sub={`Notes your connectors wrote (mail bodies, Drive documents, website pages) are in ${sources}. AI apps can search and read them unless you keep this folder private.`}
                  onChange={(keep) => void send({ action: keep ? "addFolder" : "removeFolder", text: sources })} />
              </div>
            )}
            <div className="card">
              <button type="button" className="disclosure" aria-expanded={open} onClick={() => setOpen(!open)}>
                <span className="triangle" style={{ display: "inline-block", transform: open ? "rotate(90deg)" : "none" }}>▸</span>
                <span className="toggle-text">
                  <span className="toggle-label">Customize what apps can see</span>
                  <span className="toggle-sub">{open ? "Fine-tune notes, memories and private rules below." : policySummary(policy, tools, kinds)}</span>
                </span>
                <span className="disclosure-label">{open ? "Hide" : "Customize"}</span>
              </button>
              {open && (
                <div className="ai-access-detail">
                  {toolGroups(tools).map((group) => (
                    <div key={group}>
                      <SectionLabel>{group}</SectionLabel>
                      {tools.filter((tool) => tool.group === group).map((tool) => (
                        <ToggleRow key={tool.id} on={toolOn(policy, tool.id)} label={tool.label}
                          sub={changesMemory(tool.id) ? MEMORY_CHANGE_LINE : undefined}
                          onChange={(enabled) => void send({ action: "setTool", tool: tool.id, enabled })} />
                      ))}
                    </div>
                  ))}
                  <SectionLabel>Memory kinds AI may see</SectionLabel>
                  <p className="muted small">Tap a kind to hide it. Hidden kinds are never shared with connected AI apps, even when they ask.</p>
                  <div className="chips">
                    {kinds.map((kind) => {
                      const visible = kindVisible(policy, kind);
                      return (
                        <button key={kind} type="button" className={`chip${visible ? " chip-on" : " hidden-kind"}`} aria-pressed={visible}
                          style={visible ? undefined : { opacity: 0.5, textDecoration: "line-through" }}
                          onClick={() => void send({ action: "setKind", kind, enabled: !visible })}>{kind}</button>
                      );
                    })}
                  </div>
                  <SectionLabel>Blocked words</SectionLabel>
                  <p className="muted small">Never share anything mentioning these.</p>
                  <div className="chips">
                    {policy.blockedWords.map((w) => (
                      <span key={String(w)} className="chip">{String(w)}
                        <button type="button" aria-label={`Remove ${String(w)}`} onClick={() => void send({ action: "removeWord", text: w })}>x</button>
                      </span>
                    ))}
                    <input className="input narrow" value={word} placeholder="add a word..." onChange={(e) => setWord(e.target.value)}
                      onKeyDown={(e) => {
                        if (e.key !== "Enter" || word.trim() === "") return;
                        void send({ action: "addWord", text: word.trim() });
                        setWord("");
                      }} />
                  </div>
                  <SectionLabel>Private folders</SectionLabel>
                  <p className="muted small">Notes inside these folders are completely hidden from connected AI apps: never searched, read, or used to answer questions.</p>
                  {policy.privateFolders.length === 0 && <p className="muted small">No private folders yet. Add one below to keep it out of AI access.</p>}
                  {policy.privateFolders.map((path) => (
                    <div key={String(path)} className="row folder-row">
                      <span className="mono ellipsis" title={String(path)}>{String(path)}</span>
                      <button type="button" className="btn" onClick={() => void send({ action: "removeFolder", text: path })}>remove</button>
                    </div>
                  ))}
                  <div className="row">
                    <input className="input mono" value={folder} placeholder="/path/to/a/private/folder" onChange={(e) => setFolder(e.target.value)}
                      onKeyDown={(e) => { if (e.key === "Enter" && folder.trim() !== "") { addFolder(folder); setFolder(""); } }} />
                    <button type="button" className="btn" onClick={() => void choose()}>Choose...</button>
                    <button type="button" className="btn" onClick={() => { if (folder.trim() !== "") { addFolder(folder); setFolder(""); } }}>Add</button>
                  </div>
                </div>
              )}
            </div>
            <SectionLabel>Connected agents</SectionLabel>
            <ConnectedAgents />
          </div>
        </>
      )}
      {showApps && (
        <>
          <SectionLabel>Connect AI apps</SectionLabel>
          <ConnectAiApps config={setup.config} configText={setup.configText} instructions={setup.instructions} includeOpenClaw={showOpenClaw} />
        </>
      )}
    </div>
  );
}
