// One thing a bot waits for, answered from the card: a question with its
// options, or an approval with the buttons its kind of request offers.
import { useEffect, useRef, useState } from "react";
import { ApprovalBody } from "../bots/approvals/ApprovalBody";
import type { Card } from "../bots/approvals/approvalTexts";
import { type BotsCall, errorText } from "../api/commandCall";
import { DECIDED_RELOAD_MS, type SpineItem } from "./spineModel";

type Props = { item: SpineItem; botName: string; call: BotsCall; reload: () => Promise<void> };
type Decide = (members: Record<string, unknown>, done: string) => void;

export function SpineWaitingItem({ item, botName, call, reload }: Props) {
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const sending = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const decide: Decide = (members, doneText) => {
    if (sending.current) return;
    sending.current = true;
    setBusy(true);
    setFailed(null);
    call("bots_approval", { id: item.id, ...members }).then(
      () => {
        setDone(doneText);
        timer.current = setTimeout(() => void reload(), DECIDED_RELOAD_MS);
      },
      (e) => {
        const error = errorText(e);
        setFailed(error === "approval_not_pending" ? "Already handled." : error);
        sending.current = false;
        setBusy(false);
      },
    );
  };

  const card = item.card ?? {};
  return (
    <article className="sp-item" data-approval={item.id}>
      {done ? <p className="sp-done" role="status">{done}</p>
        : item.kind === "choice" ? <Question card={card} botName={botName} busy={busy} decide={decide} />
          : <Approval card={card} botName={botName} busy={busy} decide={decide}
            loadWhole={() => call("bots_approval_command", { id: item.id }).then((a: { command: string }) => a.command)} />}
      {failed && !done && <p className="sp-error" role="alert">{failed}</p>}
    </article>
  );
}

type PartProps = { card: Record<string, any>; botName: string; busy: boolean; decide: Decide };

function Question({ card, botName, busy, decide }: PartProps) {
  const [chosen, setChosen] = useState<string[]>([]);
  const [own, setOwn] = useState("");
  const multi = card.mode === "multi";
  const answered = `Answered. ${botName} is on it.`;
  const options: string[] = Array.isArray(card.options) ? card.options : [];
  const toggle = (o: string) => setChosen((c) => (c.includes(o) ? c.filter((x) => x !== o) : [...c, o]));
  const useChosen = multi && chosen.length > 0 && own === "";
  const submit = () => {
    if (useChosen) decide({ answer: chosen }, answered);
    else if (own.trim() !== "") decide({ decision: "other", answer: own.trim() }, answered);
  };
  return (
    <div className="sp-question">
      <div className="ap-title">{card.question}</div>
      {card.why && card.why !== card.question && <p className="ap-why">{card.why}</p>}
      <div className="sp-options">
        {options.map((o) => (
          <button key={o} type="button" className="btn" disabled={busy} aria-pressed={multi ? chosen.includes(o) : undefined}
            onClick={() => (multi ? toggle(o) : decide({ answer: [o] }, answered))}>{o}</button>
        ))}
      </div>
      <form className="sp-own" onSubmit={(e) => {
        e.preventDefault();
        submit();
      }}>
        <input value={own} disabled={busy} onChange={(e) => setOwn(e.target.value)}
          placeholder={multi ? "Or type your own answer" : "Or answer in your own words"} />
        <button type="submit" className="btn btn-primary" disabled={busy || (!useChosen && own.trim() === "")}>
          {useChosen ? `Send ${chosen.length}` : "Send"}
        </button>
      </form>
    </div>
  );
}

function Approval({ card, botName, busy, decide, loadWhole }: PartProps & { loadWhole: () => Promise<string> }) {
  const [editing, setEditing] = useState(false);
  const [note, setNote] = useState("");
  const sendable = Boolean(card.email && card.email.draft !== true);
  const buttons: { label: string; members?: Record<string, unknown>; done?: string }[] = sendable
    ? [
        { label: "Discard", members: { decision: "deny" }, done: "Discarded. Nothing was sent." },
        { label: "Request edits" },
        { label: "Send", members: { decision: "once" }, done: `Sending. ${botName} is on it.` },
      ]
    : [
        { label: "Not now", members: { decision: "deny" }, done: "Okay, it won't." },
        {
          label: card.job_id ? "Allow for this task" : "Allow once",
          members: { decision: "once" },
          done: `Allowed. ${botName} is carrying on.`,
        },
      ];
  const editSend = () => {
    if (note.trim() !== "") decide({ decision: "edit", answer: note.trim() }, `Sent your changes to ${botName}.`);
  };
  return (
    <>
      <ApprovalBody card={card as Card} loadWhole={loadWhole} />
      {editing ? (
        <div className="sp-buttons">
          <input autoFocus value={note} disabled={busy} placeholder="What should change?" onChange={(e) => setNote(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") editSend();
            }} />
          <button type="button" className="btn btn-primary" disabled={busy || note.trim() === ""} onClick={editSend}>Send</button>
        </div>
      ) : (
        <div className="sp-buttons">
          {buttons.map((b, i) => (
            <button key={b.label} type="button" className={i === buttons.length - 1 ? "btn btn-primary" : "btn"} disabled={busy}
              onClick={() => (b.members ? decide(b.members, b.done ?? "") : setEditing(true))}>{b.label}</button>
          ))}
        </div>
      )}
    </>
  );
}
