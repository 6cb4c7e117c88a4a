// The chat screen's frame: the header with the bot's name pill and the
// details toggle, the timeline and the composer, and what their callbacks do.
import { useMemo, useRef, useState } from "react";
import { ApprovalCard, type ApprovalItem } from "./approvals/ApprovalCard";
import { BotMark } from "../ui/BotMark";
import { BotDetailsPanel } from "./details/BotDetailsPanel";
import { chatActions } from "./chat/chatActions";
import { ChatComposer } from "./chat/ChatComposer";
import { ChatTimeline } from "./chat/ChatTimeline";
import { emailAction } from "./email/emailActions";
import { ShipSlot } from "./ship/ShipSlot";
import { historyOf } from "./chat/composerModel";
import { streamingMessage } from "./chat/timelineModel";
import { type BotsCall } from "../api/commandCall";
import { type CloseConfirmation, workingRuns } from "./threadActions";
import type { BotMessage, RunState, Thread, ThreadGrouping } from "./data/threadModel";
import type { LiveMaps } from "./data/useActiveBot";
import type { Approvals, Bot } from "./data/useBotsData";
import type { ShowToast } from "../ui/toast";

export type ChatWiring = {
  call: BotsCall;
  messages: BotMessage[];
  runState: RunState | null;
  live: LiveMaps;
  threads: ThreadGrouping;
  // The bot rail draws this bot's thread list (not folded away).
  railOn: boolean;
  focus: string | null;
  setFocus: (f: string | null) => void;
  reload: () => void;
  reloadBots: () => void;
  follow: (run: string, botId: string) => void;
  toast: ShowToast;
  allBots: Bot[];
  approvals: Approvals | null;
  reloadApprovals: () => void;
  closeThread: (t: Thread) => void;
  closedNow: (t: Thread) => boolean;
  openThread: (bot: string, run: string) => void;
  openBot: (bot: string) => void;
  openApprovals: () => void;
  openSettings: (section?: string) => void;
};

type ChatAreaProps = {
  bot: Bot | null;
  details: boolean;
  setDetails: (on: boolean) => void;
  onIcon: () => void;
  onOpenFiles: (path?: string) => void;
  chat: ChatWiring;
  device?: { id?: string } | null;
};

export function ChatArea({ bot, details, setDetails, onIcon, onOpenFiles, chat, device }: ChatAreaProps) {
  return (
    <div className="b-chat">
      {bot && (
        <header className="b-head">
          <span className="b-pill">
            <button type="button" className="b-pill-mark" aria-label="Change icon" onClick={onIcon}>
              <BotMark bot={bot} size={24} />
              <span className="b-pen" aria-hidden="true">✎</span>
            </button>
            <button type="button" className="b-pill-name" onClick={() => setDetails(!details)}>{bot.name}</button>
          </span>
          <div id="b-head-slot" />
          <button type="button" className="b-details-toggle" onClick={() => setDetails(!details)}>
            {details ? "Hide details" : "Show details"}
          </button>
        </header>
      )}
      <div className="b-chat-body">
        <ChatScreen bot={bot} chat={chat} />
        {bot && details && <aside className="b-details"><BotDetailsPanel bot={bot} call={chat.call} onClose={() => setDetails(false)}
          onOpenFiles={onOpenFiles} device={device} onChanged={chat.reloadBots} toast={chat.toast} onChangeIcon={onIcon}
          onOpenModel={() => chat.openSettings("model")} /></aside>}
      </div>
    </div>
  );
}

function ChatScreen({ bot, chat }: { bot: Bot | null; chat: ChatWiring }) {
  const { call, messages, runState, live, threads, focus, setFocus } = chat;
  const [draft, setDraft] = useState<{ text: string; n: number } | null>(null);
  const [newSkip, setNewSkip] = useState<boolean | null>(null);
  const input = useRef<HTMLTextAreaElement>(null);
  const messagesRef = useRef(messages);
  messagesRef.current = messages;

  const actions = bot ? chatActions({
    call, bot, focus, setFocus, messages: () => messagesRef.current, toast: chat.toast, reload: () => {
      chat.reload();
      chat.reloadBots();
      chat.reloadApprovals();
    }, follow: chat.follow, newThreadSkip: newSkip,
  }) : null;

  const job = focus && focus !== "new" ? threads.jobList.find((t) => t.run === focus) ?? null : null;
  const botRuns = [runState?.live, ...(runState?.running ?? []), ...(runState?.queued ?? [])].filter(Boolean).map((r) => r!.run_id);
  const stopRuns = job ? workingRuns(runState, job) : [...new Set([bot?.active_run_id, ...botRuns].filter(Boolean) as string[])];
  const running = focus === "new" ? false : job ? stopRuns.length > 0 : Boolean(bot?.active_run_id) || botRuns.length > 0;
  const streaming = streamingMessage(messages);
  const history = useMemo(() => historyOf(messages), [messages]);
  const messageApprovals = new Set(messages.map((m) => m.data?.approval_id).filter(Boolean));
  const extra = (chat.approvals?.items ?? [])
    .filter((i: ApprovalItem) => bot && i.bot?.id === bot.id && !i.stale && !messageApprovals.has(i.id))
    .map((i: ApprovalItem) => (
      <ApprovalCard key={i.id} item={i} call={call} inline onDone={chat.reloadApprovals} openBot={chat.openBot} toast={chat.toast} follow={chat.follow} />
    ));
  const onEmail = emailAction(call, chat.toast, chat.reload);
  const ship = bot && actions && (
    <ShipSlot key="ship" bot={bot} call={call} messages={messages} focus={focus} jobKey={threads.jobKey}
      contentSets={chat.approvals?.content?.sets ?? null} onApproveAll={actions.approveAll}
      onEmail={onEmail} />
  );

  const ownSkip = job ? newestSkip(runState, job) : null;
  const skipOn = focus === "new" ? newSkip ?? Boolean(bot?.skip_approvals) : ownSkip ?? Boolean(bot?.skip_approvals);
  const toggleSkip = () => {
    if (!bot) return;
    const on = !skipOn;
    if (focus === "new") return setNewSkip(on);
    if (job) {
      call("bots_thread_skip", { id: bot.id, runs: [...new Set([job.run, ...job.runs])], on }).then(() => {
        chat.toast(on ? "Auto on for this thread only" : "This thread asks first again");
        chat.reload();
      }, (e) => chat.toast(e instanceof Error ? e.message : "Something went wrong."));
      return;
    }
    call("bots_update", { id: bot.id, patch: { skip_approvals: on } }).then(() => {
      chat.toast(on ? `New ${bot.name} threads will not ask first` : `New ${bot.name} threads ask first again`);
      chat.reloadBots();
    }, (e) => chat.toast(e instanceof Error ? e.message : "Something went wrong."));
  };

  return (
    <div className="b-chat-main">
      <ChatTimeline bot={bot} messages={messages} threads={{ ...threads, railOn: chat.railOn }} focus={focus} setFocus={setFocus}
        onCloseJob={chat.closeThread} closedNow={chat.closedNow} live={live} busy={running} runState={runState}
        extraCards={[...extra, ship]} call={call} allBots={chat.allBots}
        contentSets={chat.approvals?.content?.sets ?? null}
        onAnswer={actions?.answer} onDecide={actions?.decide} onQueue={actions?.queue as never}
        onRetry={actions?.retry} onCancelRetry={(id) => void actions?.cancelRetry(id).catch(() => {})}
        onApproveAll={actions?.approveAll} onSuggest={(text) => void actions?.send({ text, attachments: [], mode: null, threads: [] }).catch(() => {})}
        onStarter={(text) => setDraft((d) => ({ text, n: (d?.n ?? 0) + 1 }))}
        openModel={() => chat.openSettings("model")} openSettings={chat.openSettings}
        onOpenThread={chat.openThread} onOpenApprovals={chat.openApprovals} onEmail={onEmail} />
      {bot && (
        <div className="b-composer" data-region="composer" tabIndex={-1}>
          <ChatComposer bot={bot} call={call} running={running} inputRef={input} draft={draft} allBots={chat.allBots}
            status={streaming ? live.status[streaming.id] : null}
            threadKey={focus} history={history}
            placeholder={focus === "new" ? `Start a new thread with ${bot.name}` : job ? (running ? "Add to this thread" : "Continue this thread") : undefined}
            onSend={(s) => actions!.send(s)} onStop={() => void actions?.stop(stopRuns)}
            onOpenModel={() => chat.openSettings("model")} onUseLocal={(pick) => void actions?.useLocal(pick, stopRuns)}
            skipOn={skipOn} skipOwn={(focus === "new" ? newSkip : ownSkip) !== null} skipDefault={Boolean(bot.skip_approvals)} onToggleSkip={toggleSkip} />
        </div>
      )}
    </div>
  );
}

/** A thread's own skip-approvals value: the newest [on, time] entry among its runs. */
function newestSkip(state: RunState | null, job: Thread): boolean | null {
  let best: [boolean, number] | null = null;
  for (const run of [job.run, ...job.runs]) {
    const entry = state?.skips?.[run];
    if (Array.isArray(entry) && typeof entry[0] === "boolean" && (!best || Number(entry[1]) > best[1])) best = [entry[0], Number(entry[1])];
  }
  return best ? best[0] : null;
}

export function ConfirmClose({ ask, keep, go }: { ask: CloseConfirmation; keep: () => void; go: () => void }) {
  return (
    <div className="overlay">
      <div className="overlay-card" role="alertdialog" aria-label={ask.heading}>
        <h2>{ask.heading}</h2>
        <p>{ask.text}</p>
        <button type="button" className="btn" autoFocus onClick={keep}>{ask.keep}</button>
        <button type="button" className="btn danger" onClick={go}>{ask.go}</button>
      </div>
    </div>
  );
}
