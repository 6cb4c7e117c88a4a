// The card beside the rail: what one bot is doing, what it waits for, its
// recent threads and a box to message it, without opening window `main`.
import { useCallback, useEffect, useRef, useState } from "react";
import { BotMark } from "../ui/BotMark";
import { type BotsCall, errorText } from "../api/commandCall";
import type { ThreadSummary } from "../bots/data/useBotsData";
import { listenWhileMounted, spineCommand, watchSize, wholePixels } from "./spineBridge";
import {
  ageText, approvalsOf, excerpt, orderThreads, type SpineBot, type SpineData, statusLine, threadsOf, threadWord,
} from "./spineModel";
import { SpineWaitingItem } from "./SpineWaitingItem";
import { useSpineData } from "./useSpineData";

const STATUS_QUESTION = "Quick status: where are you, and what's next?";
const openMain = (bot: string, run: string | null = null) => void spineCommand("spine_open_main", { bot, run });

export function SpineCard({ call }: { call: BotsCall }) {
  const [botId, setBotId] = useState<string | null>(null);
  const [resetKey, setResetKey] = useState(0);
  const { data, reload } = useSpineData(call, botId !== null);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    void spineCommand("spine_current").then((c) => {
      const bot = c && typeof c === "object" ? (c as { bot?: unknown }).bot : null;
      if (typeof bot === "string") setBotId((b) => b ?? bot);
    });
    const stop = listenWhileMounted<unknown>("spine:bot", (p) => {
      if (typeof p !== "string") return;
      setBotId(p);
      setResetKey((k) => k + 1);
    });
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") void spineCommand("spine_fly", { bot: null, anchor: 0 });
    };
    window.addEventListener("keydown", onKey);
    return () => {
      stop();
      window.removeEventListener("keydown", onKey);
    };
  }, []);

  useEffect(() => {
    if (botId !== null) void reload();
  }, [botId, reload]);

  const reportSize = useCallback(() => {
    // The panel's whole height, its border included, however tall the window is now.
    if (root.current) void spineCommand("spine_fly_size", { height: wholePixels(root.current.getBoundingClientRect().height) });
  }, []);
  useEffect(() => watchSize([root.current], reportSize), [botId, reportSize]);

  const bot = data.list?.bots.find((b) => b.id === botId);
  return (
    <div ref={root} className="bots-root sp-card">
      {bot ? <CardBody key={`${bot.id}:${resetKey}`} bot={bot} data={data} call={call} reload={reload} />
        : <p className="sp-loading">Loading...</p>}
    </div>
  );
}

type BodyProps = { bot: SpineBot; data: SpineData; call: BotsCall; reload: () => Promise<void> };

function CardBody({ bot, data, call, reload }: BodyProps) {
  const status = statusLine(data, bot);
  const items = approvalsOf(data, bot.id);
  const threads = orderThreads(threadsOf(data, bot.id)).slice(0, 4);
  const live = threadsOf(data, bot.id).find((t) => t.status === "live");
  const last = bot.last_message;
  return (
    <>
      <header className="sp-card-head">
        <BotMark bot={bot} size={34} />
        <div className="sp-card-who">
          <div className="sp-card-name">{bot.name}</div>
          <div className={`sp-status ${status.tone}`.trim()}>{status.text}</div>
        </div>
        <button type="button" className="sp-icon" title={`Open ${bot.name} in Tavro`} aria-label={`Open ${bot.name} in Tavro`}
          onClick={() => openMain(bot.id)}>
          <svg viewBox="0 0 16 16" aria-hidden="true"><path d="M6 3h7v7M13 3 4 12" fill="none" stroke="currentColor" strokeWidth="1.6" /></svg>
        </button>
      </header>
      {bot.active_run_id ? (
        <div className="sp-live">
          <span className="sp-pulse" aria-hidden="true" />
          <span className="sp-live-title">{live?.title || "On it"}</span>
          <button type="button" className="btn-link" onClick={() => openMain(bot.id, live?.run ?? null)}>Watch</button>
          <button type="button" className="btn-link" onClick={() => {
            void call("bots_stop", { run_id: bot.active_run_id }).catch(() => {}).then(() => reload());
          }}>Stop</button>
        </div>
      ) : (
        last && last.role !== "user" && typeof last.text === "string" && last.text !== "" && (
          <button type="button" className="sp-last" title="Open this in Tavro"
            onClick={() => openMain(bot.id, typeof last.run_id === "string" ? last.run_id : null)}>
            <span className="sp-last-when">Last said, {ageText(last.created_at)} ago</span>
            <span className="sp-last-text">{excerpt(last.text)}</span>
          </button>
        )
      )}
      {items.length > 0 && (
        <section className="sp-waiting">
          <div className="sp-label">Waiting on you{items.length > 1 ? ` (${items.length})` : ""}</div>
          {items.slice(0, 2).map((item) => (
            <SpineWaitingItem key={item.id} item={item} botName={bot.name} call={call} reload={reload} />
          ))}
          {items.length > 2 && (
            <button type="button" className="btn-link" onClick={() => openMain(bot.id)}>{items.length - 2} more in Tavro</button>
          )}
        </section>
      )}
      {threads.length > 0 && (
        <section className="sp-threads">
          <div className="sp-label">Threads</div>
          {threads.map((t) => <ThreadRow key={t.run} thread={t} onOpen={() => openMain(bot.id, t.run)} />)}
        </section>
      )}
      <MessageBox bot={bot} call={call} reload={reload} />
    </>
  );
}

function ThreadRow({ thread, onOpen }: { thread: ThreadSummary; onOpen: () => void }) {
  return (
    <button type="button" className="sp-thread" data-run={thread.run} onClick={onOpen}>
      <span className={`sp-dot ${thread.status || "done"}`} aria-hidden="true" />
      <span className={`sp-thread-title${thread.unread ? " unread" : ""}`}>{thread.title || "Untitled thread"}</span>
      <span className="sp-thread-word">{threadWord(thread)}</span>
    </button>
  );
}

function MessageBox({ bot, call, reload }: { bot: SpineBot; call: BotsCall; reload: () => Promise<void> }) {
  const [text, setText] = useState("");
  const [fresh, setFresh] = useState(false);
  const [sending, setSending] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const sendingRef = useRef(false);

  const send = async (raw: string) => {
    const trimmed = raw.trim();
    if (sendingRef.current || trimmed === "") return;
    sendingRef.current = true;
    setSending(true);
    try {
      await call("bots_send", fresh ? { id: bot.id, text: trimmed, separate: true } : { id: bot.id, text: trimmed });
      setText("");
      setNotice(fresh ? `Started a new thread with ${bot.name}.` : `Sent to ${bot.name}.`);
      setFresh(false);
      void reload();
    } catch (e) {
      const error = errorText(e);
      setNotice(error === "empty_message" ? "Type something first." : error);
    } finally {
      sendingRef.current = false;
      setSending(false);
    }
  };

  return (
    <div className="sp-compose">
      <textarea rows={2} value={text} onChange={(e) => setText(e.target.value)}
        placeholder={bot.active_run_id ? `Tell ${bot.name} something, it reads it next` : `Message ${bot.name}`}
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.shiftKey) {
            e.preventDefault();
            void send(text);
          }
        }} />
      <div className="sp-compose-row">
        <button type="button" className={`sp-chip${fresh ? " on" : ""}`} aria-pressed={fresh} onClick={() => setFresh(!fresh)}>
          New thread
        </button>
        {text === "" && (
          <button type="button" className="sp-chip" onClick={() => void send(STATUS_QUESTION)}>Status?</button>
        )}
        <button type="button" className="btn btn-primary sp-send" disabled={sending || text.trim() === ""}
          onClick={() => void send(text)}>Send</button>
      </div>
      {notice && <p className="sp-notice" role="status">{notice}</p>}
    </div>
  );
}
