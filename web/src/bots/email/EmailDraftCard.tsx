// A prepared email in the chat: editable until it is sent, discarded or
// skipped; the user's edits are shared with the ship card of the thread.
import { useEffect, useRef, useState } from "react";
import { emailEditStore } from "./emailEdits";
import type { BotMessage } from "../data/threadModel";
import type { EmailDecision } from "./emailActions";
import "./email.css";
import { displayName, type EmailDraft, isEditedDraft, parseAddresses } from "./emailModel";
import type { ThreadMessage } from "./emailThread";
import { EmailThreadView } from "./EmailThreadView";

type Email = EmailDraft & { status?: string; edited?: boolean; from?: string; thread?: ThreadMessage[]; channel?: string; queue?: string; final?: EmailDraft };
type Props = {
  message: BotMessage;
  botName: string | null;
  onEmail: (id: number, action: EmailDecision, email?: { to: string[]; cc: string[]; subject: string; body: string }) => Promise<unknown>;
};

const HANDLED: Record<string, [string, boolean]> = {
  sent: ["Sent", true], discarded: ["Discarded", false], skipped: ["Skipped for now", false],
  superseded: ["Replaced by a newer draft", false], replied: ["Closed: you replied in the chat", false],
};

export function EmailDraftCard({ message, botName, onEmail }: Props) {
  const email: Email = message.data?.email ?? {};
  const pending = !email.status || email.status === "pending";
  const [to, setTo] = useState((email.to ?? []).join(", "));
  const [cc, setCc] = useState((email.cc ?? []).join(", "));
  const [subject, setSubject] = useState(email.subject ?? "");
  const [body, setBody] = useState(email.body ?? "");
  const [busy, setBusy] = useState<EmailDecision | null>(null);
  const [unfolded, setUnfolded] = useState(false);
  const [ccAsked, setCcAsked] = useState(false);
  const ccField = useRef<HTMLInputElement>(null);
  const now = { to: parseAddresses(to), cc: parseAddresses(cc), subject, body };
  const edited = pending && isEditedDraft(email, now);
  const editsKey = JSON.stringify(edited ? now : null);
  useEffect(() => {
    emailEditStore.set(message.id, edited ? now : null);
  }, [editsKey, message.id]);
  useEffect(() => () => emailEditStore.set(message.id, null), [message.id]);

  const reply = Array.isArray(email.thread) && email.thread.length > 0;
  const shown = pending ? now : { to: [], cc: [], subject: "", body: "", ...email, ...email.final };
  const first = shown.to?.[0];
  const name = first ? displayName(first) : "someone";
  const state = email.status === "sent" && email.edited ? (["Edited and sent", true] as const) : HANDLED[email.status ?? ""];
  if (!pending && state && !state[1] && !unfolded) {
    return (
      <button type="button" className="em-folded" title="Show the draft" onClick={() => setUnfolded(true)}>
        ✉ {email.subject || (reply ? "Reply" : "Email draft")} · {state[0]}
      </button>
    );
  }
  const run = async (action: EmailDecision) => {
    setBusy(action);
    try {
      await onEmail(message.id, action, action === "send" ? now : undefined);
    } catch {
      // The shell showed the error; the card stays open and editable.
    } finally {
      setBusy(null);
    }
  };
  const off = !pending || busy !== null;
  return (
    <article className="em-card" aria-label={`${reply ? "Reply" : "Email"} to ${name}`}>
      <header className="em-head">✉ {reply ? "Reply" : "New email"} to <b>{name}</b>
        {email.channel && <span className="em-chip">{email.channel}</span>}
        {email.queue && <span className="em-chip">{email.queue}</span>}
      </header>
      {reply && <EmailThreadView messages={email.thread!} from={email.from} pending={pending} />}
      {reply && <p className="em-reply-label">{pending ? "Your reply" : "Reply"}</p>}
      {email.from && <p className="em-from">From {email.from}</p>}
      <label>To <input value={pending ? to : (shown.to ?? []).join(", ")} readOnly={off} onChange={(e) => setTo(e.target.value)} /></label>
      {(ccAsked || (email.cc ?? []).length > 0 || (shown.cc ?? []).length > 0) ? (
        <label>Cc <input ref={ccField} value={pending ? cc : (shown.cc ?? []).join(", ")} readOnly={off} onChange={(e) => setCc(e.target.value)} /></label>
      ) : pending && (
        <button type="button" className="btn-link em-cc" disabled={off} onClick={() => {
          setCcAsked(true);
          setTimeout(() => ccField.current?.focus(), 0);
        }}>Cc</button>
      )}
      <label>Subject <input value={pending ? subject : shown.subject ?? ""} readOnly={off} onChange={(e) => setSubject(e.target.value)} /></label>
      <textarea value={pending ? body : shown.body ?? ""} readOnly={off} spellCheck aria-label="Body" onChange={(e) => setBody(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && (e.metaKey || e.ctrlKey) && now.to.length && !off) void run("send");
        }} />
      {pending ? (
        <footer className="em-foot">
          {edited && (
            <button type="button" className="btn-link" title="Undo your edits" disabled={off} onClick={() => {
              setTo((email.to ?? []).join(", "));
              setCc((email.cc ?? []).join(", "));
              setSubject(email.subject ?? "");
              setBody(email.body ?? "");
            }}>Edited</button>
          )}
          <button type="button" className="btn" disabled={off} onClick={() => void run("discard")}>{busy === "discard" ? "Discarding" : "Discard"}</button>
          {email.queue && <button type="button" className="btn" disabled={off} onClick={() => void run("skip")}>{busy === "skip" ? "Skipping" : "Skip"}</button>}
          <button type="button" className="btn btn-primary" disabled={off || now.to.length === 0}
            title={botName ? `${botName} sends it (Cmd+Enter)` : "Send (Cmd+Enter)"} onClick={() => void run("send")}>
            {busy === "send" ? "Sending" : edited ? "Send edited" : "Send"}
          </button>
        </footer>
      ) : state && (
        <footer className="em-foot done">
          {state[1] ? "✓" : "✕"} {state[0]}
          {state[1] && botName && <span> · {botName} sends it from {email.channel || "your inbox"}</span>}
        </footer>
      )}
    </article>
  );
}
