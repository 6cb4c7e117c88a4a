// The search palette of the bots interface: bots, threads and chat messages.
import { useEffect, useRef, useState } from "react";
import { BotMark } from "../ui/BotMark";
import { dayAndTime, snippet } from "./data/botTexts";
import type { BotsCall } from "../api/commandCall";
import { STATUS_LABELS } from "./ThreadRail";
import type { Bot } from "./data/useBotsData";

export const SEARCH_DELAY_MS = 160;

type ThreadHit = { bot_id: string; run: string; title?: string; state?: string; status?: string; closed?: boolean; at?: number };
type MessageHit = { bot_id: string; id?: number; text?: string; created_at?: number; run_id?: string };
type Row =
  | { kind: "bot"; bot: Bot }
  | { kind: "thread"; bot: Bot; hit: ThreadHit }
  | { kind: "message"; bot: Bot; hit: MessageHit };

const listOf = (answer: any, key: string) => (Array.isArray(answer) ? answer : Array.isArray(answer?.[key]) ? answer[key] : []);
const THREAD_STATES: Record<string, string> = { ...STATUS_LABELS, wait: "Needs you" };

export type BotsSearchProps = {
  call: BotsCall;
  bots: Bot[];
  close: () => void;
  openBot: (id: string) => void;
  openThread: (botId: string, run: string) => void;
};

export function BotsSearch({ call, bots, close, openBot, openThread }: BotsSearchProps) {
  const [query, setQuery] = useState("");
  const [threads, setThreads] = useState<ThreadHit[]>([]);
  const [messages, setMessages] = useState<MessageHit[]>([]);
  const [selected, setSelected] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  const q = query.trim();

  useEffect(() => {
    if (!q) {
      setThreads([]);
      setMessages([]);
      return;
    }
    let stale = false;
    const timer = setTimeout(() => {
      call("bots_search", { q }).then((a) => !stale && setMessages(listOf(a, "results")), () => !stale && setMessages([]));
      call("bots_threads_search", { q }).then((a) => !stale && setThreads(listOf(a, "threads")), () => !stale && setThreads([]));
    }, SEARCH_DELAY_MS);
    return () => {
      stale = true;
      clearTimeout(timer);
    };
  }, [q, call]);

  useEffect(() => {
    const outside = (e: MouseEvent) => !box.current?.contains(e.target as Node) && close();
    window.addEventListener("mousedown", outside);
    return () => window.removeEventListener("mousedown", outside);
  }, [close]);

  const byId = new Map(bots.map((b) => [b.id, b]));
  const lower = q.toLowerCase();
  const rows: Row[] = [
    ...bots.filter((b) => !q || b.name.toLowerCase().includes(lower)).map((bot) => ({ kind: "bot" as const, bot })),
    ...threads.filter((h) => byId.has(h.bot_id)).map((hit) => ({ kind: "thread" as const, bot: byId.get(hit.bot_id)!, hit })),
    ...messages.filter((h) => byId.has(h.bot_id)).map((hit) => ({ kind: "message" as const, bot: byId.get(hit.bot_id)!, hit })),
  ];
  const at = Math.min(selected, Math.max(0, rows.length - 1));
  const pick = (row: Row) => {
    close();
    if (row.kind === "thread") openThread(row.bot.id, row.hit.run);
    else openBot(row.bot.id);
  };
  const headings: Record<Row["kind"], string> = { bot: "Bots", thread: "Threads", message: "Chats" };

  return (
    <div className="overlay b-palette-back">
      <div ref={box} className="b-palette" role="dialog" aria-label="Search bots, threads and chats">
        <input autoFocus className="b-palette-field" placeholder="Search bots, threads and chats"
          aria-label="Search bots, threads and chats" value={query}
          onChange={(e) => {
            setQuery(e.target.value);
            setSelected(0);
          }}
          onKeyDown={(e) => {
            if (e.key === "Escape") close();
            else if (e.key === "ArrowDown") setSelected(Math.min(rows.length - 1, at + 1));
            else if (e.key === "ArrowUp") setSelected(Math.max(0, at - 1));
            else if (e.key === "Enter" && rows[at]) pick(rows[at]);
            else return;
            e.preventDefault();
          }} />
        <ul className="b-palette-list" role="listbox" aria-label="Results">
          {rows.length === 0 && <li className="b-empty">Nothing found.</li>}
          {rows.map((row, i) => (
            <li key={`${row.kind}:${row.bot.id}:${i}`} role="option" aria-selected={i === at}>
              {q && (i === 0 || rows[i - 1].kind !== row.kind) && <div className="b-palette-head">{headings[row.kind]}</div>}
              <button type="button" className={i === at ? "selected" : ""} onMouseEnter={() => setSelected(i)} onClick={() => pick(row)}>
                {row.kind === "bot" && (
                  <>
                    <BotMark bot={row.bot} size={20} /> <span>{row.bot.name}</span> <span className="dim">{row.bot.role}</span>
                  </>
                )}
                {row.kind === "thread" && (
                  <>
                    <span>{row.hit.title || "New task"}</span>
                    <span className="dim">
                      {row.bot.name} · {row.hit.closed ? "Closed" : (THREAD_STATES[row.hit.status ?? row.hit.state ?? ""] ?? "Done")}
                    </span>
                    {row.hit.at ? <span className="dim">{dayAndTime(row.hit.at)}</span> : null}
                  </>
                )}
                {row.kind === "message" && (
                  <>
                    <span>{row.bot.name}</span> <span>{snippet(row.hit.text, 110)}</span>
                    {row.hit.created_at ? <span className="dim">{dayAndTime(row.hit.created_at)}</span> : null}
                  </>
                )}
              </button>
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
