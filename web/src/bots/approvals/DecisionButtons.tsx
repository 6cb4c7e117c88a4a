// The decision buttons of an approval: the set its kind of request offers,
// and for a finished e-mail the field where the user asks for edits.
import { useState } from "react";
import { type Card, type Decision, decisionButtons } from "./approvalTexts";

type Props = {
  card: Card;
  busy: boolean;
  onDecide: (decision: Decision, text?: string) => void;
  botName?: string;
  compact?: boolean;
};

export function DecisionButtons({ card, busy, onDecide, botName, compact = false }: Props) {
  const [editing, setEditing] = useState(false);
  const [note, setNote] = useState("");
  const who = botName || "the bot";
  const sendEdit = () => {
    if (note.trim() === "") return;
    onDecide("edit", note.trim());
  };
  if (editing) {
    return (
      <div className="ap-edit">
        <textarea rows={3} value={note} autoFocus
          placeholder={`What should ${who} change? For example: shorter, and mention the call on Monday.`}
          onChange={(e) => setNote(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Escape") setEditing(false);
            else if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
              e.preventDefault();
              sendEdit();
            }
          }} />
        <div className="ap-buttons">
          <button type="button" className="btn" onClick={() => setEditing(false)}>Cancel</button>
          <button type="button" className="btn btn-primary" disabled={busy || note.trim() === ""} onClick={sendEdit}>
            Send to {who}
          </button>
        </div>
      </div>
    );
  }
  const buttons = decisionButtons(card, compact);
  return (
    <div className="ap-buttons">
      {buttons.map((b, i) => (
        <button key={b.decision} type="button" disabled={busy} data-decision={b.decision}
          className={i === buttons.length - 1 ? "btn btn-primary" : "btn"}
          onClick={() => (b.decision === "edit" ? setEditing(true) : onDecide(b.decision))}>
          {b.label}
        </button>
      ))}
    </div>
  );
}
