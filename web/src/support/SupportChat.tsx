// The assistant tab of the support dialog: the chat with Zuva and the
// hand-over of the chat to a person.
import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import Markdown from "react-markdown";
import remarkGfm from "remark-gfm";
import { api } from "../api";
import { filterUrl } from "../notes/text/markdownSource";
import { EMAIL_TEST, platformValue, randomId } from "./supportImages";

export type Turn = {
  id: string; role: "user" | "zuva"; text: string; sources?: { title: string; doc: string }[]; escalated?: boolean; failed?: boolean;
};
export type Conversation = {
  turns: Turn[]; chatId: string | null; busy: boolean; status: string; needsEmail: boolean; lastQuestion: string;
};
export const NEW_CONVERSATION: Conversation = { turns: [], chatId: null, busy: false, status: "open", needsEmail: false, lastQuestion: "" };

const GREETING = "Hi, I'm Zuva. Ask me anything about Tavro and I'll answer from the help center and your account. If it needs a person, I'll pass it on with our chat so you don't have to repeat yourself.";
const SUGGESTIONS = ["How do I connect Claude Desktop?", "Is there a newer version?", "Can Tavro read my Notion pages?"];
const CHAT_FAILED = "I couldn't reach the help desk just now. You can write to the team instead and a person will reply by email.";
const HANDOVER_FAILED = "That didn't go through. Write to the team instead and they'll reply by email.";
const HANDED_OVER = "Done. I've passed this to the team with our chat, and a person will reply by email.";

export type ChatSeams = { chat?: typeof api.supportChat; escalate?: typeof api.supportChatEscalate };

type Props = ChatSeams & {
  conversation: Conversation;
  update: (change: (c: Conversation) => Conversation) => void;
  email: string;
  version: string;
  toForm: (text: string) => void;
  onClose: () => void;
};

const PLUGINS = [remarkGfm];

// Zuva writes Markdown; raw HTML in it is shown as text and links open outside the window.
function ZuvaText({ text }: { text: string }) {
  return (
    <div className="sd-md">
      <Markdown remarkPlugins={PLUGINS} urlTransform={filterUrl}
        components={{ a: ({ href, children }) => <a href={href} target="_blank" rel="noreferrer">{children}</a> }}>
        {text}
      </Markdown>
    </div>
  );
}

const zuva = (text: string, more: Partial<Turn> = {}): Turn => ({ id: randomId(), role: "zuva", text, ...more });

export function SupportChat({ conversation: c, update, email: knownEmail, version, toForm, onClose,
  chat = api.supportChat, escalate = api.supportChatEscalate }: Props) {
  const [text, setText] = useState("");
  const [handover, setHandover] = useState(false);
  const [address, setAddress] = useState(knownEmail);
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    list.current?.scrollTo?.({ top: list.current.scrollHeight, behavior: "smooth" });
  }, [c.turns.length, c.busy, handover]);

  const sendMessage = async (raw: string) => {
    const message = raw.trim();
    if (message === "" || c.busy) return;
    setText("");
    setHandover(false);
    update((now) => ({ ...now, busy: true, turns: [...now.turns, { id: randomId(), role: "user", text: message }] }));
    const answer = await chat({ message, chatId: c.chatId, appVersion: version, platform: platformValue() });
    update((now) => {
      if (answer?.ok === true && typeof answer.reply === "string" && answer.reply !== "") {
        return {
          ...now, busy: false, lastQuestion: message,
          chatId: typeof answer.chatId === "string" && answer.chatId ? answer.chatId : now.chatId,
          status: typeof answer.status === "string" && answer.status ? answer.status : now.status,
          needsEmail: Boolean(answer.needsEmail),
          turns: [...now.turns, zuva(answer.reply, { sources: Array.isArray(answer.sources) ? answer.sources : [], escalated: Boolean(answer.escalated) })],
        };
      }
      return { ...now, busy: false, lastQuestion: message, turns: [...now.turns, zuva(CHAT_FAILED, { failed: true })] };
    });
  };

  const addressOk = EMAIL_TEST.test(address.trim());
  const handOver = async () => {
    if (!c.chatId || c.busy || !addressOk) return;
    update((now) => ({ ...now, busy: true }));
    setHandover(false);
    const answer = await escalate({ chatId: c.chatId, email: address.trim(), appVersion: version, platform: platformValue() });
    update((now) => answer?.ok === true
      ? { ...now, busy: false, status: "escalated", needsEmail: false,
        turns: [...now.turns, zuva(typeof answer.reply === "string" && answer.reply ? answer.reply : HANDED_OVER, { escalated: true })] }
      : { ...now, busy: false, turns: [...now.turns, zuva(HANDOVER_FAILED, { failed: true })] });
  };

  const talkToPerson = () => {
    if (!c.chatId) return toForm(text.trim());
    setHandover(true);
  };

  const onKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === "Enter" && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      void sendMessage(text);
    } else if (e.key === "Escape" && !c.busy) onClose();
  };

  const escalated = c.status === "escalated";
  const placeholder = c.needsEmail ? "Your email address, so the team can reply" : escalated ? "Add anything for the team…" : "Ask Zuva about Tavro…";
  return (
    <div className="sd-chat">
      <div className="sd-turns" ref={list} aria-live="polite">
        <p className="sd-turn zuva">{GREETING}</p>
        {c.turns.length === 0 && (
          <div className="sd-chips">
            {SUGGESTIONS.map((s) => <button key={s} type="button" onClick={() => void sendMessage(s)}>{s}</button>)}
          </div>
        )}
        {c.turns.map((turn) => (
          <div key={turn.id} className={`sd-turn ${turn.role}${turn.failed ? " failed" : ""}`}>
            {turn.role === "zuva" ? <ZuvaText text={turn.text} /> : <p>{turn.text}</p>}
            {turn.sources && turn.sources.length > 0 && (
              <div className="sd-sources">
                {turn.sources.map((s) => <span key={s.doc} className="sd-source" title={s.doc}><span aria-hidden="true">📖</span> {s.title}</span>)}
              </div>
            )}
            {turn.failed && <button type="button" onClick={() => toForm(c.lastQuestion)}>Write to the team</button>}
          </div>
        ))}
        {c.busy && <div className="sd-typing" aria-label="Zuva is typing" role="status"><span /><span /><span /></div>}
      </div>
      {handover && (
        <form className="sd-handover" onSubmit={(e) => { e.preventDefault(); void handOver(); }}>
          <p>I'll send our chat to the team. Where should they reply?</p>
          <input type="email" aria-label="Your email" placeholder="you@example.com" autoFocus value={address} onChange={(e) => setAddress(e.target.value)} />
          <button type="submit" disabled={c.busy || !addressOk}>Send to the team</button>
        </form>
      )}
      {escalated && (
        <p className="sd-with-team"><span aria-hidden="true">✓</span> With the team. A person will reply by email. Anything you add here goes to them too.</p>
      )}
      <div className="sd-composer">
        <textarea rows={1} aria-label="Message Zuva" placeholder={placeholder} value={text} onKeyDown={onKey}
          onChange={(e) => setText(e.target.value)} />
        <button type="button" className="sd-send" aria-label="Send" disabled={text.trim() === "" || c.busy} onClick={() => void sendMessage(text)}>↑</button>
      </div>
      <div className="sd-under">
        {!escalated && <button type="button" disabled={c.busy} onClick={talkToPerson}>Talk to a person</button>}
        <span className="b-hint">Zuva answers from the help center and never sees your memories.</span>
      </div>
    </div>
  );
}
