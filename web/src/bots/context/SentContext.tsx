// A sent message's quotes as boxes above its body, and the threads brought
// in with it as chips under it.
import type { ReactNode } from "react";
import { cut } from "./mentions";
import { splitSent } from "./quotes";

type Props = { text: string; threads?: { title?: string }[] | null; children: (body: string) => ReactNode };

export function SentContext({ text, threads, children }: Props) {
  const { quotes, body } = splitSent(text);
  const brought = Array.isArray(threads) ? threads.filter((t) => t?.title) : [];
  return (
    <>
      {quotes.map((q, i) => <blockquote key={i} className="cx-sent-quote">{q}</blockquote>)}
      {(body || !quotes.length) && children(body)}
      {brought.length > 0 && (
        <ul className="cx-chips cx-sent-threads" aria-label="Threads brought in">
          {brought.map((t, i) => <li key={i} className="cx-chip cx-thread">{`Thread: ${cut(t.title!, 40)}`}</li>)}
        </ul>
      )}
    </>
  );
}
