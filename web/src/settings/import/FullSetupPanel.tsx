// The full setup of one Grok Bot agent: the user sends our request to the
// agent in Grok Bot, pastes its reply here, sees what it holds and adds it.
import { useState } from "react";
import {
  addedOneText, type FlowHost, type FoundItem, fullSetupName, longEnough, type PlanPreview, planSummary, readResult, understoodRoutines,
} from "./importText";
import { useWork } from "./useWork";

type Props = { agent: FoundItem; host: FlowHost; onClose: () => void };

export function FullSetupPanel({ agent, host, onClose }: Props) {
  const { call, say, showRoutines } = host;
  const { alive, busy, work, review: reviewReply } = useWork(say);
  const [reply, setReply] = useState("");
  const [preview, setPreview] = useState<PlanPreview | null>(null);

  const review = () => reviewReply(call, "bots_import_full_preview", reply, setPreview);
  const confirm = () => work(async () => {
    const name = fullSetupName(agent.name);
    const result = readResult(await call("bots_import_full_apply", { name, role: agent.role ?? "", text: reply }));
    if (!alive.current) return;
    if (result.created.length > 0) {
      say(addedOneText(result, name));
      showRoutines(result.routines);
    } else {
      say("A bot with that name is already in Tavro.");
    }
    onClose();
  }, "Could not add it.");

  return (
    <section className="imp-flow imp-panel" aria-label={`Get ${agent.name}'s full setup`}>
      <h4>{`Get ${agent.name}'s full setup`}</h4>
      {preview ? (
        <>
          <p>{planSummary(preview, false)}</p>
          {understoodRoutines(preview).map((r, i) => (
            <p key={i}>{`Routine: ${r.name} (${r.said_as}). Saved switched off. You turn it on after you have checked it.`}</p>
          ))}
          {preview.warnings.map((w) => <p key={w} className="imp-warn">{w}</p>)}
          <div className="imp-actions">
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void confirm()}>Confirm and add to Tavro</button>
            <button type="button" className="btn" onClick={() => setPreview(null)}>Back</button>
          </div>
        </>
      ) : (
        <>
          <p className="imp-dim">
            We copied a request and opened the bot in Grok Bot. This only works because you paste: Tavro cannot see inside Grok Bot,
            so send the request there yourself, then paste its reply here. Nothing in Grok Bot is changed.
          </p>
          <textarea className="input" rows={5} value={reply} placeholder="Paste the reply from Grok Bot" onChange={(e) => setReply(e.target.value)} />
          <div className="imp-actions">
            <button type="button" className="btn btn-primary" disabled={busy || !longEnough(reply)} onClick={() => void review()}>
              Review what it contains
            </button>
            <button type="button" className="btn" onClick={onClose}>Cancel</button>
          </div>
        </>
      )}
    </section>
  );
}
