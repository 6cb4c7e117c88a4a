// A question the bot asked, with options lettered A to H, a field for an own
// answer, and its folded form once answered.
import { useState } from "react";

export type Choice = {
  approval_id?: string;
  question?: string;
  options?: string[];
  mode?: string;
  status?: string | null;
  answer?: string[];
  other?: boolean;
};

export type OnAnswer = (id: string, options: string[] | null, text?: string) => Promise<unknown>;

const LETTERS = "ABCDEFGH";

function answeredLine(c: Choice): string {
  if (c.status === "superseded") return "Replaced by a newer question";
  if (c.status === "replied") return "You replied in the chat";
  return c.answer?.length ? c.answer.join(", ") : "Answered";
}

export function QuestionCard({ choice, onAnswer }: { choice: Choice; onAnswer?: OnAnswer }) {
  const several = choice.mode === "multi" || choice.mode === "many";
  const [chosen, setChosen] = useState<string[]>([]);
  const [own, setOwn] = useState("");
  const [busy, setBusy] = useState(false);
  const [unfolded, setUnfolded] = useState(false);
  const open = !choice.status || choice.status === "pending";
  const options = (choice.options ?? []).slice(0, LETTERS.length);

  const answer = async (picked: string[] | null, text?: string) => {
    if (!onAnswer || !choice.approval_id) return;
    setBusy(true);
    try {
      await onAnswer(choice.approval_id, picked, text);
    } catch {
      // The shell tells the error; the choices stay as they were.
    } finally {
      setBusy(false);
    }
  };

  if (!open && !unfolded) {
    return (
      <button type="button" className="c-question folded" onClick={() => setUnfolded(true)}>
        <span className="c-q-text">{choice.question}</span> <span className="c-q-answer">{answeredLine(choice)}</span>
      </button>
    );
  }
  const marked = (o: string) => (open ? chosen.includes(o) : (choice.answer ?? []).includes(o));
  return (
    <div className="c-question" role="group" aria-label={choice.question}>
      <div className="c-q-text">{choice.question}</div>
      {open ? (
        <div className="c-q-sub">{several ? "Choose all that apply" : "Pick one, or write your own"}</div>
      ) : (
        <div className="c-q-sub">
          {choice.status === "superseded" ? "Replaced by a newer question below" : <>You answered. <button type="button" className="btn-link" onClick={() => setUnfolded(false)}>Fold</button></>}
        </div>
      )}
      <div className="c-q-options">
        {options.map((o, i) => (
          <label key={o} className={`c-q-option${marked(o) ? " on" : ""}`}>
            <input type={several ? "checkbox" : "radio"} name={`q${choice.approval_id}`} checked={marked(o)} disabled={!open || busy}
              onChange={() => {
                if (several) setChosen((c) => (c.includes(o) ? c.filter((x) => x !== o) : [...c, o]));
                else {
                  setChosen([o]);
                  void answer([o]);
                }
              }} />
            <span className="c-q-letter">{LETTERS[i]}</span> {o}
          </label>
        ))}
      </div>
      {!open && choice.other && choice.answer?.length ? <div className="c-q-own">{choice.answer.join(", ")}</div> : null}
      {open && (
        <div className="c-q-foot">
          <input type="text" value={own} placeholder="Something else? Type it here" disabled={busy}
            onChange={(e) => setOwn(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter" && !e.shiftKey && own.trim()) {
                e.preventDefault();
                void answer(null, own.trim());
              }
            }} />
          {own.trim() ? (
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void answer(null, own.trim())}>Send</button>
          ) : several ? (
            <button type="button" className="btn btn-primary" disabled={busy || chosen.length === 0} onClick={() => void answer(chosen)}>
              {chosen.length ? `Go with ${chosen.length}` : "Choose"}
            </button>
          ) : null}
        </div>
      )}
    </div>
  );
}

/** Quick buttons for a short question under a brief reply. */
export function InlineChoiceButtons({ choice, showQuestion, onAnswer }: { choice: Choice; showQuestion: boolean; onAnswer?: OnAnswer }) {
  const [busy, setBusy] = useState(false);
  return (
    <div className="c-inline-choice">
      {showQuestion && <div className="c-q-text">{choice.question}</div>}
      {(choice.options ?? []).map((o, i) => (
        <button key={o} type="button" className={`btn${i === 0 ? " first" : ""}`} disabled={busy || !onAnswer}
          onClick={() => {
            if (!onAnswer || !choice.approval_id) return;
            setBusy(true);
            onAnswer(choice.approval_id, [o]).catch(() => {}).finally(() => setBusy(false));
          }}>{o}</button>
      ))}
    </div>
  );
}
