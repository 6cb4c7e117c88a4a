// All Grok Bot agents in one paste: the user sends our message to their main
// agent, pastes the reply, and the agents it lists come in. A host that adds
// the agents itself (the onboarding) passes `onPlan` and hears what is ticked.
import { useEffect, useRef, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { isDemoMode } from "../../api/previewMode";
import { SAMPLE_PASTED_REPLY } from "../../demo/demoBotsFixtures";
import { useAlive } from "../../ui/useAlive";
import { AgentList } from "./AgentList";
import { agentsAddedText, counted, type FoundItem, longEnough, messageOf, newIds, readItems, readResult } from "./importText";
import { type CopyText, useCopyFlag } from "./useCopyFlag";
import "./import.css";

export const READ_DELAY_MS = 350;

export type AgentsPlan = { text: string; ids: string[]; reading: boolean; count: number };
type Preview = { ok: boolean; error?: string; agents: FoundItem[]; missing: string[]; warnings: string[] };
type Props = { call: BotsCall; onPlan?: (plan: AgentsPlan) => void; disabled?: boolean; demo?: boolean; copy?: CopyText };

function readAgentsPreview(answer: unknown): Preview {
  const a = (answer ?? {}) as Record<string, unknown>;
  const texts = (v: unknown) => (Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : []);
  return {
    ok: a.ok === true, error: typeof a.error === "string" && a.error !== "" ? a.error : undefined,
    agents: readItems(a, "agents"), missing: texts(a.missing), warnings: texts(a.warnings),
  };
}

export function GrokAgentsPaste({ call, onPlan, disabled = false, demo = isDemoMode(), copy }: Props) {
  const alive = useAlive();
  const [message, setMessage] = useState("");
  const [copied, copyMessage] = useCopyFlag(copy);
  const [blocked, setBlocked] = useState(false);
  const box = useRef<HTMLPreElement>(null);
  const [reply, setReply] = useState("");
  const [reading, setReading] = useState(false);
  const [preview, setPreview] = useState<Preview | null>(null);
  const [ticked, setTicked] = useState<string[]>([]);
  const [adding, setAdding] = useState(false);
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);
  const latest = useRef(0);

  useEffect(() => {
    call("bots_importfrom_agents_request", {}).then(
      (answer: { text?: unknown } | null) => alive.current && typeof answer?.text === "string" && setMessage(answer.text),
      () => {},
    );
  }, [call]);

  // Reads the reply once typing stops; only the answer to the latest change counts.
  useEffect(() => {
    const mine = ++latest.current;
    if (!longEnough(reply)) {
      setPreview(null);
      setReading(false);
      return;
    }
    setReading(true);
    const timer = setTimeout(() => {
      call("bots_importfrom_agents_preview", { text: reply }).then(
        (answer) => readAgentsPreview(answer),
        (e) => ({ ok: false, error: messageOf(e, "Could not read that."), agents: [], missing: [], warnings: [] }),
      ).then((read: Preview) => {
        if (!alive.current || mine !== latest.current) return;
        setPreview(read);
        setTicked(newIds(read.agents));
        setReading(false);
      });
    }, READ_DELAY_MS);
    return () => clearTimeout(timer);
  }, [reply, call]);

  const shown = preview?.ok ? ticked : [];
  useEffect(() => {
    onPlan?.({ text: reply, ids: shown, reading, count: shown.length });
  }, [shown.join("\n"), reading, reply]);

  const copyIt = async () => {
    const done = await copyMessage(message);
    setBlocked(!done);
    if (!done && box.current) window.getSelection()?.selectAllChildren(box.current);
  };
  const type = (value: string) => {
    setReply(value);
    setResult(null);
  };
  const add = async () => {
    setAdding(true);
    try {
      const made = readResult(await call("bots_importfrom_agents_apply", { text: reply, ids: shown }));
      if (!alive.current) return;
      setResult({ ok: true, text: agentsAddedText(made) });
      setReply("");
    } catch (e) {
      if (alive.current) setResult({ ok: false, text: messageOf(e, "Could not add them.") });
    } finally {
      if (alive.current) setAdding(false);
    }
  };
  const toggle = (id: string) => setTicked((t) => (t.includes(id) ? t.filter((x) => x !== id) : [...t, id]));

  return (
    <div className="imp-flow">
      <ol className="imp-steps">
        <li>
          <div className="imp-actions imp-spread">
            <span>Copy this message.</span>
            <button type="button" className="btn btn-small" disabled={message === ""} onClick={() => void copyIt()}>{copied ? "Copied" : "Copy"}</button>
          </div>
          <pre ref={box} className="imp-message" tabIndex={0} aria-label="Message to send to Grok Bot">{message || "Getting the message ready…"}</pre>
          {blocked && <p className="imp-note">Your browser blocked copying. The message is selected, so press Command+C.</p>}
        </li>
        <li>Open Grok Bot, start a chat with your main agent and send the message.</li>
        <li>
          Copy the whole reply and paste it here.
          <textarea className="input" rows={3} value={reply} placeholder="Paste Grok Bot's reply" aria-label="Grok Bot's reply"
            disabled={adding || disabled} onChange={(e) => type(e.target.value)} />
          {demo && reply === "" && (
            <button type="button" className="btn-link" onClick={() => type(SAMPLE_PASTED_REPLY)}>Demo: use a sample reply with 12 agents</button>
          )}
        </li>
      </ol>
      {reading && <p className="imp-dim">Reading the reply…</p>}
      {!reading && preview && !preview.ok && <p className="imp-warn">{preview.error}</p>}
      {!reading && preview?.ok && (
        <>
          <AgentList label="Grok Bot agents" agents={preview.agents} ticked={ticked} toggle={toggle} disabled={disabled || adding} />
          {preview.agents.some((a) => (a.routines ?? 0) > 0) && (
            <p className="imp-dim">Routines come over switched off. You turn each one on when you are ready.</p>
          )}
          {preview.missing.length > 0 && (
            <p className="imp-warn">{`Not in this reply: ${preview.missing.join(", ")}. Ask Grok Bot to continue, then paste the rest here after you add these.`}</p>
          )}
          {preview.warnings.map((w) => <p key={w} className="imp-warn">{w}</p>)}
          {!onPlan && (
            <button type="button" className="btn btn-primary" disabled={adding || shown.length === 0} onClick={() => void add()}>
              {adding ? "Adding…" : `Add ${counted(shown.length, "bot")} to Tavro`}
            </button>
          )}
        </>
      )}
      {result && <p className={result.ok ? "imp-success" : "imp-warn"} role="status">{result.text}</p>}
    </div>
  );
}
