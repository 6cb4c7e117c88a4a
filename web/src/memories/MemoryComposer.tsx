// "Change what Tavro knows": write, review every change, then apply it. The
// done step says what was kept, and says so plainly when nothing was.
import { useMemo, useState } from "react";
import { api } from "../api";
import { homePathDisplay } from "../ui";
import {
  type ApplyResult, type ComposerMode, type ForgetPlan, applyChanges, candidatesFor, candidatesFromPlan, composerReady, planChanges,
  proposalsFrom, rememberProposals,
} from "./composerModel";
import type { MemoryItem } from "./memoryModel";
import "./memories.css";

const MODES: { key: ComposerMode; title: string; desc: string }[] = [
  { key: "remember", title: "Remember", desc: "Tell it something new, in your own words" },
  { key: "update", title: "Update", desc: "Rewrite old facts to what's true now" },
  { key: "forget", title: "Forget", desc: "Remove a topic everywhere" },
];

const REMEMBER_PLACEHOLDER = "Write as much as you like - it gets distilled into separate memories.\n\n"
  + "e.g. The launch moved to next Friday. We hired a second designer. We're dropping the webinar idea.";

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

type Props = { onClose: () => void; initialMode?: ComposerMode; memories?: MemoryItem[] };

export function MemoryComposer({ onClose, initialMode = "update", memories = [] }: Props) {
  const [step, setStep] = useState(0);
  const [mode, setMode] = useState<ComposerMode>(initialMode);
  const [topic, setTopic] = useState("");
  const [replacement, setReplacement] = useState("");
  const [story, setStory] = useState("");
  const [rewrite, setRewrite] = useState(true);
  const [unticked, setUnticked] = useState<Record<string, boolean>>({});
  const [result, setResult] = useState<ApplyResult>({ filesRewritten: 0, notesSkipped: false, saved: false });
  const [applying, setApplying] = useState(false);
  // The server's plan, asked for when the review opens: the review shows it, and applying sends it.
  const [plan, setPlan] = useState<ForgetPlan | null>(null);
  const [planning, setPlanning] = useState(false);

  const proposals = useMemo(() => (mode === "remember" ? proposalsFrom(story) : []), [mode, story]);
  const candidates = useMemo(() => {
    if (mode === "remember") return [];
    return plan ? candidatesFromPlan(plan, mode, replacement) : candidatesFor(topic, memories, mode, replacement);
  }, [mode, topic, memories, replacement, plan]);
  const notes = plan && rewrite && mode !== "remember" && Array.isArray(plan.files) ? plan.files : [];
  const isTicked = (id: string) => unticked[id] !== false;
  const tickedCount = mode === "remember" ? proposals.filter((p) => isTicked(p.id)).length
    : candidates.filter((c) => isTicked(c.id)).length;
  const ready = composerReady(mode, story, topic, replacement);

  const apply = async () => {
    setApplying(true);
    const r = mode === "remember"
      ? await rememberProposals(api, proposals.filter((p) => isTicked(p.id)))
      : await applyChanges(api, mode, topic, replacement, candidates.filter((c) => isTicked(c.id)), rewrite, plan,
        new Set(notes.filter((n) => isTicked(`note:${n.path}`)).map((n) => n.path)));
    setResult(r);
    setApplying(false);
    setStep(2);
  };

  const preview = async () => {
    setUnticked({});
    if (mode === "remember") {
      setStep(1);
      return;
    }
    setPlanning(true);
    const found = await planChanges(api, mode, topic, replacement);
    setPlan(found);
    setPlanning(false);
    setStep(1);
  };

  const toggle = (id: string) => setUnticked((u) => ({ ...u, [id]: isTicked(id) ? false : true }));
  const check = (id: string) => (
    <button type="button" role="checkbox" aria-checked={isTicked(id)} className={`mc-check${isTicked(id) ? " on" : ""}`}
      onClick={() => toggle(id)}>{isTicked(id) ? "✓" : ""}</button>
  );

  return (
    <div className="mc-overlay" onClick={onClose}>
      <div className="mc-card" role="dialog" aria-label="Change what Tavro knows" onClick={(e) => e.stopPropagation()}>
        {step === 0 && (
          <>
            <h2 className="mc-title">Change what Tavro knows</h2>
            <p className="muted">Across your memories. You'll see every change before anything happens.</p>
            <div className="mc-modes">
              {MODES.map((m) => (
                <button key={m.key} type="button" className={`mc-mode${mode === m.key ? " on" : ""}`} onClick={() => setMode(m.key)}>
                  <strong>{m.title}</strong><span>{m.desc}</span>
                </button>
              ))}
            </div>
            {mode === "remember" ? (
              <label className="mc-field">What should Tavro remember?
                <textarea rows={6} autoFocus value={story} placeholder={REMEMBER_PLACEHOLDER} onChange={(e) => setStory(e.target.value)} />
              </label>
            ) : (
              <>
                <label className="mc-field">{mode === "update" ? "What's out of date?" : "What should be forgotten?"}
                  <textarea rows={3} autoFocus value={topic} onChange={(e) => setTopic(e.target.value)}
                    placeholder={mode === "update" ? "e.g. the old $30 per month pricing" : "Describe the topic in your own words"} />
                </label>
                {mode === "update" && (
                  <label className="mc-field">What's true now?
                    <textarea rows={3} value={replacement} placeholder="e.g. we charge $50 per month since June"
                      onChange={(e) => setReplacement(e.target.value)} />
                  </label>
                )}
                <button type="button" className="toggle-row" onClick={() => setRewrite(!rewrite)}>
                  <span className="switch" data-on={rewrite ? "true" : "false"} aria-hidden="true" />
                  <span className="toggle-text">
                    <span className="toggle-label">Also rewrite the source notes</span>
                    <span className="toggle-sub">
                      {mode === "forget" ? "Remove this topic from the notes themselves, not just the memories."
                        : "Update the wording in the notes themselves, not just the memories."} A backup of each note is saved first.
                    </span>
                  </span>
                </button>
              </>
            )}
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={onClose}>Cancel</button>
              <button type="button" className="btn btn-primary" disabled={!ready || planning} style={{ opacity: ready ? 1 : 0.4 }}
                onClick={() => void preview()}>{mode === "remember" ? "Distill into memories" : planning ? "Looking…" : "Preview changes"}</button>
            </div>
          </>
        )}
        {step === 1 && (
          <>
            <h2 className="mc-title">{mode === "remember" ? "Here's what it understood" : "Review every change"}</h2>
            <p className="muted">{mode === "remember"
              ? "Your words, distilled. Uncheck anything that's off - nothing is saved yet." : "Nothing happens until you apply."}</p>
            {mode === "remember" ? (
              proposals.length === 0 ? <p>Couldn't find a clear fact in that - try adding a bit more detail.</p>
                : proposals.map((p) => (
                  <div key={p.id} className="mc-item">{check(p.id)}<span>{p.text}</span><span className="chip">{p.kind}</span></div>
                ))
            ) : (
              <>
                <div className="section-label">Memories · {candidates.length}</div>
                {candidates.length === 0 ? <p>No matching memories found for that topic.</p> : candidates.map((c) => (
                  <div key={c.id} className="mc-item">
                    {check(c.id)}
                    <div>
                      <div><span className="mc-mark">now</span> {c.oldText}</div>
                      {mode === "update"
                        ? <div><span className="mc-mark">after</span> <strong>{c.newText}</strong></div>
                        : <div className="mc-removed"><span className="mc-mark">after</span> removed entirely - and never re-learned</div>}
                    </div>
                  </div>
                ))}
                {notes.length > 0 && <div className="section-label">Lines in your notes · {notes.reduce((n, f) => n + (f.lines?.length ?? 0), 0)}</div>}
                {notes.map((n) => (
                  <div key={n.path} className="mc-item">
                    {check(`note:${n.path}`)}
                    <div>
                      <div><strong>{n.title || n.path.split("/").pop()}</strong></div>
                      {(n.lines ?? []).map((l) => (
                        <div key={l.line}>
                          <div><span className="mc-mark">line {l.line}</span> {l.text}</div>
                          {mode === "update"
                            ? <div><span className="mc-mark">after</span> <strong>{replacement.trim()}</strong></div>
                            : <div className="mc-removed"><span className="mc-mark">after</span> line removed</div>}
                        </div>
                      ))}
                    </div>
                  </div>
                ))}
              </>
            )}
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={() => { setStep(0); setPlan(null); }}>Back</button>
              <button type="button" className={`btn ${mode === "forget" ? "mc-danger" : "btn-primary"}`}
                disabled={tickedCount === 0 || applying} onClick={() => void apply()}>
                {mode === "remember" ? `Save ${tickedCount} ${plural(tickedCount, "memory", "memories")}`
                  : `Apply to ${tickedCount} ${plural(tickedCount, "memory", "memories")}`}
              </button>
            </div>
          </>
        )}
        {step === 2 && <DoneStep mode={mode} result={result} count={tickedCount} onClose={onClose} />}
      </div>
    </div>
  );
}

function DoneStep({ mode, result, count, onClose }: { mode: ComposerMode; result: ApplyResult; count: number; onClose: () => void }) {
  const close = <div className="dialog-actions"><button type="button" className="btn" onClick={onClose}>Close</button></div>;
  if (!result.saved) {
    return (
      <>
        <h2 className="mc-title">Nothing was saved.</h2>
        <p role="alert">{mode === "remember"
          ? "Tavro could not keep these memories right now. Your words are not lost: try again once your memory is running."
          : "Your memories were not changed. Try again once your memory is running."}</p>
        {close}
      </>
    );
  }
  const files = result.filesRewritten;
  return (
    <>
      <h2 className="mc-title">Done.</h2>
      <p>{mode === "remember"
        ? `${count} new ${plural(count, "memory is", "memories are")} saved - searchable, recallable, forgettable.`
        : mode === "forget" ? "That topic is gone from your memories - and it won't be re-learned."
          : "The old facts now read the way you wrote them."}</p>
      {mode !== "remember" && files > 0 && (
        <p>{files} source note{files === 1 ? "" : "s"} {mode === "forget" ? "cleaned up" : "rewritten"} too. A backup of each was
          saved to {homePathDisplay(".tavro/snapshots")} first.</p>
      )}
      {mode !== "remember" && result.notesSkipped && (
        <div className="mc-warn">The memories were changed, but the source notes were <strong>not</strong> rewritten because the
          local AI brain is offline. Turn on the Tavro brain and run this again to also update the notes themselves (a backup is
          always saved first).</div>
      )}
      {close}
    </>
  );
}
