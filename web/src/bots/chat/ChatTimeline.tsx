// The scrolling column of the chat screen: the messages of the bot or of one
// thread, merged with what the running reply streams, with day breaks,
// folded permission requests, the working line and the waiting messages.
import { type ReactNode, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { SelectionBar } from "../context/SelectionBar";
import { BotMark } from "../../ui/BotMark";
import { outputWindows } from "../preview/messageFiles";
import type { BotMessage, RunState, ThreadGrouping } from "../data/threadModel";
import type { LiveMaps } from "../data/useActiveBot";
import { routinesSummary } from "../data/useBotsData";
import { ChatMessage, type MessageHandlers } from "./ChatMessage";
import { PermissionGroup } from "./PermissionCards";
import { TaskStrip } from "./TaskStrip";
import { CopyChip, ThreadHeader } from "./ThreadHeader";
import {
  editState, recentlyFinished, shownMessages, streamingMessage, timelineRows, waitingOf, workingLine,
} from "./timelineModel";
import { WaitingMessageRow, type OnQueue } from "./WaitingMessageRow";
import { WorkingLine } from "./WorkingLine";
import "./chat.css";

export const STICK_PX = 120;
const NARROW_PX = 860;
const STARTERS = (hasTasks: boolean) => [
  "What can you do for me?",
  hasTasks ? "What did you get done this week?" : "Set up something you can do every week for me.",
  "What do you need from me to do a better job?",
];

type BotRef = { id: string; name: string; role?: string; folder?: string; [k: string]: unknown };

export type ChatTimelineProps = MessageHandlers & {
  bot: BotRef | null;
  messages: BotMessage[];
  threads: ThreadGrouping & { railOn: boolean };
  focus: string | null;
  setFocus: (f: string | null) => void;
  onCloseJob: (t: ThreadGrouping["jobList"][number]) => void;
  closedNow: (t: ThreadGrouping["jobList"][number]) => boolean;
  live: LiveMaps;
  busy: boolean;
  runState: RunState | null;
  extraCards?: ReactNode;
  onQueue?: OnQueue;
  onStarter?: (text: string) => void;
  contentSets: { id: string; waiting?: number }[] | null;
  allBots: BotRef[];
};

function useNarrow() {
  const [narrow, setNarrow] = useState(() => window.innerWidth <= NARROW_PX);
  useEffect(() => {
    const on = () => setNarrow(window.innerWidth <= NARROW_PX);
    window.addEventListener("resize", on);
    return () => window.removeEventListener("resize", on);
  }, []);
  return narrow;
}

function useRecentlyFinished(botId: string | undefined, jobs: ThreadGrouping["jobList"]) {
  const unfinished = jobs.filter((t) => t.state !== "done").map((t) => t.run);
  const key = unfinished.join(" ");
  const before = useRef<Set<string>>(new Set());
  const [done, setDone] = useState<string[]>([]);
  const [keep, setKeep] = useState(false);
  useEffect(() => {
    before.current = new Set();
    setDone([]);
    setKeep(false);
  }, [botId]);
  useEffect(() => {
    const now = new Set(unfinished);
    setDone((list) => recentlyFinished(before.current, now, list));
    setKeep((k) => (now.size === 0 ? false : k || now.size >= 2));
    before.current = now;
  }, [key]);
  return { done, keep, drop: (run: string) => setDone((l) => l.filter((r) => r !== run)) };
}

export function ChatTimeline(props: ChatTimelineProps) {
  const { bot, threads, focus, setFocus, live, runState } = props;
  const narrow = useNarrow();
  const shown = useMemo(() => shownMessages(threads.arranged, focus, threads.jobKey), [threads, focus]);
  const waiting = useMemo(() => waitingOf(shown, runState), [shown, runState]);
  const rows = useMemo(() => timelineRows(shown, waiting), [shown, waiting]);
  const windows = useMemo(() => outputWindows(shown), [shown]);
  const streaming = streamingMessage(shown);
  const lastShown = [...shown].reverse().find((m) => !waiting.has(m.id)) ?? null;
  const working = workingLine({
    focus, jobs: threads.jobList, busy: props.busy, streaming, live, state: runState, lastShown, jobKey: threads.jobKey,
  });
  const needs = Boolean(streaming && live.meta[streaming.id]?.needs);
  const recent = useRecentlyFinished(bot?.id, threads.jobList);
  const job = focus && focus !== "new" ? threads.jobList.find((t) => t.run === focus) ?? null : null;
  const stripJobs = threads.jobList.filter((t) => !props.closedNow(t));
  const queuedIds = new Set((runState?.queued ?? []).map((q) => (q as { message_id?: number }).message_id));
  const anyLive = threads.jobList.some((t) => t.state === "live");
  const liveLine = streaming && live.meta[streaming.id]?.botSet ? live.status[streaming.id] || null : null;
  const ownRunKey = (run: string) => threads.jobKey({ id: -1, role: "bot", run_id: run });
  const copy = job ? [...shown].reverse().find((m) => m.data?.copy?.branch)?.data?.copy : null;

  const scroller = useRef<HTMLElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const stuck = useRef(true);
  const toBottom = () => {
    const el = scroller.current;
    if (el && stuck.current) el.scrollTop = el.scrollHeight;
  };
  useEffect(() => {
    stuck.current = true;
  }, [bot?.id, focus]);
  useLayoutEffect(toBottom);
  useEffect(() => {
    if (!content.current || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(toBottom);
    watch.observe(content.current);
    return () => watch.disconnect();
  }, []);

  const handlers: MessageHandlers = props;
  const closeJob = (t: ThreadGrouping["jobList"][number]) => {
    recent.drop(t.run);
    props.onCloseJob(t);
  };

  return (
    <>
      {(!threads.railOn || narrow) && (
        <TaskStrip jobs={stripJobs} focus={focus} setFocus={setFocus} doneIds={recent.done} needs={needs}
          liveLine={liveLine} keep={recent.keep} onClose={closeJob} />
      )}
      <ThreadHeader job={job} isNew={focus === "new"} needs={needs} onClose={closeJob} onBack={() => setFocus(null)}
        allBots={props.allBots} onOpenThread={props.onOpenThread} />
      <section ref={scroller} className="b-timeline" data-region="timeline" tabIndex={-1}
        aria-label={bot ? `Chat with ${bot.name}` : "Chat"}
        onScroll={(e) => {
          const el = e.currentTarget;
          stuck.current = el.scrollHeight - el.scrollTop - el.clientHeight < STICK_PX;
        }}>
        <div ref={content} className="c-column">
          {copy && <CopyChip copy={copy} />}
          {job && (!threads.railOn || narrow) && (
            <div className="c-inline-head">
              Thread: <b>{job.title}</b>{" "}
              <button type="button" className="btn-link" onClick={() => setFocus(null)}>Main chat</button>
            </div>
          )}
          {bot && focus === "new" && (
            <div className="c-hello new">
              <BotMark bot={bot} size={44} />
              <p>New thread. What should {bot.name} work on? It starts right away, even while other threads run.</p>
              <button type="button" className="btn-link" onClick={() => setFocus(null)}>Back to the main chat</button>
            </div>
          )}
          {bot && focus === null && props.messages.length === 0 && <EmptyHello bot={bot} call={props.call} onStarter={props.onStarter} />}
          {rows.map((row) => {
            if (row.type === "break") return <div key={row.key} className="c-day" role="separator">{row.label}</div>;
            if (row.type === "group") return <PermissionGroup key={row.key} messages={row.messages} />;
            const m = row.message;
            return (
              <div key={row.key} className={`c-row ${m.role}`} data-mid={m.id}>
                <ChatMessage {...handlers} message={m} bot={bot} allBots={props.allBots} live={live}
                  queued={queuedIds.has(m.id)} contentSets={props.contentSets} win={windows.get(m.id)}
                  edit={editState(m, Boolean(bot), threads.jobList, threads.jobKey, ownRunKey)} />
              </div>
            );
          })}
          {props.extraCards}
          {working.show && <WorkingLine working={working} />}
          {shown.filter((m) => waiting.has(m.id)).map((m) => (
            <WaitingMessageRow key={m.id} message={m} kind={waiting.get(m.id)!} anyLive={anyLive} onQueue={props.onQueue} />
          ))}
        </div>
      </section>
      <SelectionBar timeline={scroller} />
    </>
  );
}

function EmptyHello({ bot, call, onStarter }: { bot: BotRef; call: MessageHandlers["call"]; onStarter?: (t: string) => void }) {
  const [jobs, setJobs] = useState<unknown[] | null>(null);
  useEffect(() => {
    let gone = false;
    setJobs(null);
    call("bots_get", { id: bot.id }).then(
      (a) => !gone && setJobs(Array.isArray(a?.jobs) ? a.jobs : []),
      () => !gone && setJobs([]),
    );
    return () => {
      gone = true;
    };
  }, [bot.id, call]);
  if (jobs === null) return null;
  const summary = jobs.length ? routinesSummary(jobs as never).line : "What should I take care of?";
  return (
    <div className="c-hello">
      <BotMark bot={bot} size={56} />
      <h2>{bot.name}</h2>
      {bot.role && <p className="c-hello-role">{bot.role}</p>}
      <p>{summary}</p>
      {onStarter && (
        <div className="c-starters">
          {STARTERS(jobs.length > 0).map((s) => <button key={s} type="button" className="btn" onClick={() => onStarter(s)}>{s}</button>)}
        </div>
      )}
    </div>
  );
}
