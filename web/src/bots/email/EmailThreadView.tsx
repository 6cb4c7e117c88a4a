// The email thread a prepared reply answers, oldest first, the latest
// message open; long threads fold their middle into one line.
import { useState } from "react";
import { senderName, isMine, threadSlots, threadSnippet, type ThreadMessage } from "./emailThread";

type Props = { messages: ThreadMessage[]; from?: string; pending: boolean };

export function EmailThreadView({ messages, from, pending }: Props) {
  const [open, setOpen] = useState(pending);
  const [showAll, setShowAll] = useState(false);
  const [opened, setOpened] = useState<Set<number>>(new Set());
  if (!messages.length) return null;
  const last = messages[messages.length - 1];
  const toggle = (i: number) => setOpened((s) => {
    const next = new Set(s);
    if (!next.delete(i)) next.add(i);
    return next;
  });
  return (
    <section className="em-thread">
      <button type="button" className="em-thread-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        Thread <span className="em-count">{messages.length}</span>
        {!open && <span className="em-thread-last">{senderName(last, from)}{last.date ? `, ${last.date}` : ""}</span>}
      </button>
      {open && (
        <ol className="em-thread-list">
          {threadSlots(messages.length, showAll).map((slot) => {
            if (slot.kind === "earlier") {
              return (
                <li key="earlier">
                  <button type="button" className="btn-link" onClick={() => setShowAll(true)}>
                    {slot.count === 1 ? "1 earlier message" : `${slot.count} earlier messages`}
                  </button>
                </li>
              );
            }
            const m = messages[slot.index];
            const latest = slot.index === messages.length - 1;
            const isOpen = latest || opened.has(slot.index);
            const mine = isMine(m, from);
            const name = senderName(m, from);
            const head = (
              <>
                <span className={`em-dot${mine ? " mine" : ""}`} aria-hidden="true">{name.charAt(0).toUpperCase()}</span>
                <b>{name}</b>
                <span className="em-thread-meta">{isOpen ? m.from : threadSnippet(m.text)}</span>
                {m.date && <span className="em-thread-date">{m.date}</span>}
              </>
            );
            return (
              <li key={slot.index} className={`em-msg${isOpen ? " open" : ""}`}>
                {latest ? <div className="em-msg-head">{head}</div> : (
                  <button type="button" className="em-msg-head" title={m.from} aria-expanded={isOpen} onClick={() => toggle(slot.index)}>{head}</button>
                )}
                {isOpen && <div className="em-msg-text">{m.text}</div>}
              </li>
            );
          })}
        </ol>
      )}
    </section>
  );
}
