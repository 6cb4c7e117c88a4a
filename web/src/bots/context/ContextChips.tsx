// The quotes and brought-in threads above the message box, each with its
// remove button; a quote jumps to its source, a thread shows a preview of
// its recent messages when hovered or focused.
import { useEffect, useRef, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { cut, type BroughtThread } from "./mentions";
import { quoteChipText, type Quote } from "./quotes";
import "./context.css";

const FLASH_MS = 1_700;
const PREVIEW_DELAY_MS = 250;

export type PreviewLine = { role: string; text: string };

// Asked once per thread for the life of the page; a failure reads as no messages.
const previews = new Map<string, Promise<PreviewLine[]>>();
export function threadPreview(call: BotsCall, t: { bot_id: string; run: string }): Promise<PreviewLine[]> {
  const key = `${t.bot_id}\n${t.run}`;
  let found = previews.get(key);
  if (!found) {
    found = call("bots_thread_preview", { bot_id: t.bot_id, run: t.run }).then(
      (a) => (Array.isArray(a?.lines) ? a.lines : []),
      () => [],
    );
    previews.set(key, found);
  }
  return found;
}

const flashing = new WeakMap<Element, ReturnType<typeof setTimeout>>();

/** Scrolls the message a quote came from to the middle and flashes it. */
export function showQuoteSource(mid: string) {
  const el = document.querySelector(`[data-cite-mid="${CSS.escape(mid)}"]`);
  if (!el) return;
  const reduced = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
  el.scrollIntoView?.({ block: "center", behavior: reduced ? "auto" : "smooth" });
  el.classList.remove("b-cite-flash");
  void (el as HTMLElement).offsetWidth;
  el.classList.add("b-cite-flash");
  clearTimeout(flashing.get(el));
  flashing.set(el, setTimeout(() => el.classList.remove("b-cite-flash"), FLASH_MS));
}

export function threadChipText(t: { title: string; bot_name?: string; own?: boolean }): string {
  const title = `Thread: ${cut(t.title, 40)}`;
  return t.own || !t.bot_name ? title : `${title} · ${t.bot_name}`;
}

function ThreadChip({ thread, call, onRemove }: { thread: BroughtThread; call: BotsCall; onRemove: () => void }) {
  const [open, setOpen] = useState(false);
  const [lines, setLines] = useState<PreviewLine[] | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = () => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      setOpen(true);
      void threadPreview(call, thread).then(setLines);
    }, PREVIEW_DELAY_MS);
  };
  const hide = () => {
    clearTimeout(timer.current);
    setOpen(false);
  };
  return (
    <li className="cx-chip cx-thread" onMouseEnter={show} onMouseLeave={hide} onFocus={show} onBlur={hide}>
      <span tabIndex={0}>{threadChipText(thread)}</span>
      <button type="button" className="cx-chip-remove" aria-label={`Remove thread ${thread.title}`} onClick={onRemove}>×</button>
      {open && (
        <div className="cx-preview" role="tooltip">
          <strong>{thread.title}</strong>
          {lines === null ? <p>Loading</p> : lines.length === 0 ? <p>No messages yet.</p> : (
            <ul>{lines.map((l, i) => <li key={i}>{l.role === "user" ? `You: ${l.text}` : l.text}</li>)}</ul>
          )}
          <p className="cx-preview-foot">Its recent messages go with your next message.</p>
        </div>
      )}
    </li>
  );
}

type Props = {
  quotes: Quote[];
  threads: BroughtThread[];
  call: BotsCall;
  onRemoveQuote: (id: string) => void;
  onRemoveThread: (t: BroughtThread) => void;
};

export function ContextChips({ quotes, threads, call, onRemoveQuote, onRemoveThread }: Props) {
  if (!quotes.length && !threads.length) return null;
  return (
    <ul className="cx-chips" aria-label="Goes with your message">
      {quotes.map((q) => (
        <li key={q.id} className="cx-chip cx-quote">
          <button type="button" className="cx-chip-text" title="Show where this came from" disabled={!q.mid}
            onClick={() => q.mid && showQuoteSource(q.mid)}>{quoteChipText(q.text)}</button>
          <button type="button" className="cx-chip-remove" aria-label="Remove quote" onClick={() => onRemoveQuote(q.id)}>×</button>
        </li>
      ))}
      {threads.map((t) => <ThreadChip key={`${t.bot_id}:${t.run}`} thread={t} call={call} onRemove={() => onRemoveThread(t)} />)}
    </ul>
  );
}
