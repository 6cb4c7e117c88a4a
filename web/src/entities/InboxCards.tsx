// The inbox's cards: a candidate to save or drop, a question to answer or skip.
import { useState } from "react";
import { type CandidateModel, LEVEL_LOOK, provenanceLine, type QuestionModel, scoreLevel } from "./inboxModel";

export type Busy = { id: string; action: string } | null;
type Resolve = (id: string, action: string, answer?: string) => void;

export function InboxScoreChip({ score }: { score: number | undefined }) {
  const level = scoreLevel(score);
  if (score === undefined) return <span className="chip" style={{ color: "var(--accent)" }}>Profile fact</span>;
  const look = LEVEL_LOOK[level];
  return <span className="chip" style={{ color: look.color }}>{look.label} · {Math.round(score * 100)}%</span>;
}

const APPROVE_LABEL: Record<CandidateModel["kind"], string> = {
  memory: "Save memory", profile: "Save fact", merge: "Merge pairs", request: "Approve",
};

export function InboxCandidateCard({ model, busy, onResolve, now }: { model: CandidateModel; busy: Busy; onResolve: Resolve; now: number }) {
  const [edited, setEdited] = useState(model.fact);
  const merge = model.kind === "merge";
  const [open, setOpen] = useState(merge);
  const mine = busy !== null && busy.id === model.id;
  const lines = [
    model.consequence,
    model.impact && `impact: ${model.impact}`,
    model.memoryType && `type: ${model.memoryType}`,
    model.mentions.length > 0 && `mentions: ${model.mentions.join(", ")}`,
    ...model.pairs.slice(0, 10).map((p, i) => `${i + 1}. ${p.a} may duplicate ${p.b}${p.reason ? `, ${p.reason}` : ""}`),
    model.meta,
  ].filter((l): l is string => typeof l === "string" && l !== "");
  const look = LEVEL_LOOK[scoreLevel(model.score)];
  return (
    <div className="card inbox-card" style={{ borderLeft: `3px solid ${look.color}` }} data-id={model.id}>
      <div className="inbox-card-head">
        <strong>{model.title}</strong>
        <span className="inbox-prov">{provenanceLine(model, now)}</span>
        {merge ? <span className="chip">Merge review</span> : <InboxScoreChip score={model.score} />}
      </div>
      {model.kind === "memory"
        ? <textarea rows={3} aria-label="Edit memory before saving" value={edited} onChange={(e) => setEdited(e.target.value)} />
        : <p className="inbox-fact" style={merge ? { whiteSpace: "pre-line" } : undefined}>{model.fact}</p>}
      {open && lines.length > 0 && <div className="inbox-context">{lines.map((l, i) => <p key={i} className="small">{l}</p>)}</div>}
      <div className="inbox-actions">
        <button type="button" className="btn btn-primary" disabled={mine || (model.kind === "memory" && edited.trim() === "")}
          onClick={() => onResolve(model.id, "approve", model.kind === "memory" ? edited : undefined)}>
          {mine && busy?.action === "approve" ? "Saving..." : APPROVE_LABEL[model.kind]}
        </button>
        <button type="button" className="btn" disabled={mine} onClick={() => onResolve(model.id, "dismiss")}>
          {mine && busy?.action === "dismiss" ? "Skipping..." : merge ? "Do not merge" : "Not useful"}
        </button>
        {lines.length > 0 && (
          <button type="button" className="btn-link" onClick={() => setOpen(!open)}>{open ? "Hide context" : "Show context"}</button>
        )}
      </div>
    </div>
  );
}

export function InboxQuestionCard({ model, busy, answer, setAnswer, onResolve }: {
  model: QuestionModel; busy: Busy; answer: string; setAnswer: (text: string) => void; onResolve: Resolve;
}) {
  const [open, setOpen] = useState(false);
  const mine = busy !== null && busy.id === model.id;
  const details = [model.reason, model.meta].filter((l) => l !== "");
  return (
    <div className="card inbox-card" style={{ borderLeft: "3px solid var(--accent-soft)" }} data-id={model.id}>
      <strong>{model.title}</strong>
      <p className="small">{model.profile ? "Profile fact" : "Note question"}{model.sourceTitle ? ` · ${model.sourceTitle}` : ""}</p>
      <p className="inbox-fact">{model.question}</p>
      <textarea rows={2} placeholder={model.placeholder} aria-label={model.question || model.title} value={answer}
        onChange={(e) => setAnswer(e.target.value)} />
      {open && <div className="inbox-context">{details.map((l, i) => <p key={i} className="small">{l}</p>)}</div>}
      <div className="inbox-actions">
        <button type="button" className="btn btn-primary" disabled={mine || answer.trim() === ""}
          onClick={() => onResolve(model.id, "answer", answer)}>
          {mine && busy?.action === "answer" ? "Saving..." : "Save answer"}
        </button>
        <button type="button" className="btn" disabled={mine} onClick={() => onResolve(model.id, "dismiss")}>
          {mine && busy?.action === "dismiss" ? "Skipping..." : "Skip"}
        </button>
        {details.length > 0 && (
          <button type="button" className="btn-link" onClick={() => setOpen(!open)}>{open ? "Hide details" : "Details"}</button>
        )}
      </div>
    </div>
  );
}
