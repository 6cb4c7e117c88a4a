// The "Connected agents" card: one key per agent, issued here and shown once,
// revoked with one click.
import { useEffect, useState } from "react";
import { api } from "../api";

type KeyInfo = { id: string; name: string; client?: string | null; status?: string; lastUsedAt?: unknown };
type ShownKey = { name: string; secret: string };

const when = (value: unknown) => {
  if (value === null || value === undefined) return "never";
  const date = new Date(value as string | number);
  return Number.isNaN(date.getTime()) ? "never"
    : date.toLocaleString(undefined, { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" });
};

export function ConnectedAgents() {
  const [keys, setKeys] = useState<KeyInfo[] | null>(null);
  const [busy, setBusy] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [name, setName] = useState("");
  const [shown, setShown] = useState<ShownKey | null>(null);
  const [message, setMessage] = useState("");

  const load = async () => {
    const answer = (await api.agentKeysList().catch(() => null)) as { keys?: unknown } | null;
    setKeys(Array.isArray(answer?.keys) ? (answer.keys as KeyInfo[]) : []);
  };
  useEffect(() => { void load(); }, []);

  const toggleForm = () => { setFormOpen(!formOpen); setShown(null); setMessage(""); };

  const issue = async () => {
    const typed = name.trim();
    if (typed === "" || busy) return;
    setBusy(true);
    const answer = (await api.agentKeyIssue(typed, null).catch(() => null)) as { secret?: unknown; name?: unknown; error?: unknown } | null;
    setBusy(false);
    if (typeof answer?.secret === "string" && answer.secret !== "") {
      setShown({ name: typeof answer.name === "string" && answer.name !== "" ? answer.name : typed, secret: answer.secret });
      setName("");
      setFormOpen(false);
      await load();
    } else {
      setMessage(typeof answer?.error === "string" && answer.error !== "" ? answer.error : "Could not connect the agent.");
    }
  };

  const revoke = async (key: KeyInfo) => {
    setBusy(true);
    const answer = (await api.agentKeyRevoke(key.id).catch(() => null)) as { ok?: unknown; confirmed?: unknown } | null;
    setBusy(false);
    setMessage(answer?.confirmed === true ? `Revoked "${key.name}". Its next read is blocked.`
      : answer?.ok === true ? `Revoked "${key.name}".` : "Could not revoke.");
    await load();
  };

  const live = (keys ?? []).filter((key) => key.status !== "revoked");
  return (
    <div className="card agent-keys">
      <div className="card-head">
        <strong>Connected agents</strong>
        <button type="button" className="btn" onClick={toggleForm}>{formOpen ? "Cancel" : "Connect an agent"}</button>
      </div>
      <p className="muted">Each agent gets its own key. Reads through it are attributed in the Activity log, and revoking it blocks that agent instantly.</p>
      {formOpen && (
        <div className="row">
          <input className="input" value={name} placeholder={'Name this agent, e.g. "Claude Desktop"'}
            onChange={(e) => setName(e.target.value)} onKeyDown={(e) => { if (e.key === "Enter") void issue(); }} />
          <button type="button" className="btn btn-primary" disabled={busy || name.trim() === ""} onClick={() => void issue()}>Create key</button>
        </div>
      )}
      {shown && (
        <div className="card accent">
          <div>Key for {shown.name} (copy it now, shown once)</div>
          <code className="key-text">{shown.secret}</code>
          <p className="muted">{'Add it to that agent\'s MCP config as the env var TAVRO_AGENT_KEY. New connections from "Connect AI apps" below already include a key automatically.'}</p>
        </div>
      )}
      {message && <p className="muted small">{message}</p>}
      {keys === null ? <p className="muted">Loading...</p>
        : live.length === 0 ? <p className="muted">{'No agents connected yet. Connecting one from "Connect AI apps" below mints a key automatically.'}</p>
        : live.map((key) => (
          <div key={key.id} className="row agent-key">
            <div>
              <div><strong>{key.name}</strong>{key.client ? ` · ${key.client}` : ""}</div>
              <div className="muted small">last used {when(key.lastUsedAt)}</div>
            </div>
            <button type="button" className="btn warn" disabled={busy} onClick={() => void revoke(key)}>Revoke</button>
          </div>
        ))}
    </div>
  );
}
