// One item waiting for the user: a question with its options, or an
// approval with its body and decision buttons. Shown on the approvals
// screen and inline in a bot's chat.
import { useEffect, useRef, useState } from "react";
import { BotMark } from "../../ui/BotMark";
import { timeSinceShort } from "../../ui/formatting";
import { ChatMarkdown } from "../preview/ChatMarkdown";
import { type BotsCall, errorText } from "../../api/commandCall";
import type { ShowToast } from "../../ui/toast";
import { ApprovalBody } from "./ApprovalBody";
import { ANSWERED_TEXT, type Card, doneText } from "./approvalTexts";
import { DecisionButtons } from "./DecisionButtons";

export type ApprovalItem = {
  id: string;
  bot: { id: string; name: string; [k: string]: unknown };
  kind: string;
  card: Card & { question?: string; context?: string; mode?: string; options?: string[] };
  created_at: number;
  stale?: boolean;
  group?: string;
  count?: number;
  from_bot?: { name: string } | null;
};

export type ApprovalCardProps = {
  item: ApprovalItem;
  call: BotsCall;
  onDone: () => void;
  onAct?: () => void;
  openBot: (id: string) => void;
  toast: ShowToast;
  follow?: (run: string, botId: string) => void;
  inline?: boolean;
};

export const DONE_PAUSE_MS = 900;

export function ApprovalCard({ item, call, onDone, onAct, openBot, toast, follow, inline = false }: ApprovalCardProps) {
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const bot = item.bot?.name || "the bot";

  const send = async (args: Record<string, unknown>, shown: string) => {
    setBusy(true);
    setFailed(null);
    onAct?.();
    try {
      const answer = await call("bots_approval", { id: item.id, ...args });
      if (answer?.run?.id) follow?.(answer.run.id, item.bot.id);
      setDone(shown);
      timer.current = setTimeout(onDone, DONE_PAUSE_MS);
    } catch (e) {
      const text = errorText(e) === "approval_not_pending" ? "That one was already handled." : errorText(e);
      toast(text);
      setFailed(text);
      setBusy(false);
      onDone();
    }
  };
  const decide = (decision: string, text?: string) =>
    void send(text === undefined ? { decision } : { decision, answer: text }, doneText(decision, item.card, bot));

  return (
    <article className={`ap-card${inline ? " inline" : ""}${item.card?.email ? " mail" : ""}`} data-approval={item.id}>
      <header className="ap-head">
        <BotMark bot={item.bot} size={22} />
        {inline ? (
          <><span className="ap-from">From {bot}</span><span className="ap-tag">Needs your OK</span></>
        ) : (
          <span className="ap-from">{bot}{item.from_bot?.name ? <span className="ap-for"> for {item.from_bot.name}</span> : null}</span>
        )}
        <time className="ap-time" title={new Date(item.created_at).toLocaleString()} dateTime={new Date(item.created_at).toISOString()}>
          {timeSinceShort(item.created_at)}
        </time>
      </header>
      {item.kind === "choice" ? (
        <Question item={item} busy={busy} done={done}
          onAnswer={(options) => void send({ answer: options }, ANSWERED_TEXT(bot))} />
      ) : (
        <>
          <ApprovalBody card={item.card ?? {}}
            loadWhole={() => call("bots_approval_command", { id: item.id }).then((a: { command: string }) => a.command)} />
          {done ? <p className="ap-done" role="status">{done}</p>
            : <DecisionButtons card={item.card ?? {}} busy={busy} onDecide={decide} botName={item.bot?.name} compact />}
        </>
      )}
      {failed && !done && <p className="ap-error" role="alert">{failed}</p>}
      {!done && (
        <footer className="ap-foot">
          {(item.count ?? 0) > 1 && <span className="ap-count">Asked {item.count} times, shown once</span>}
          {item.stale && (
            <button type="button" className="btn-link" disabled={busy} onClick={() => decide("dismiss")}>Not needed</button>
          )}
          <button type="button" className="btn-link" onClick={() => openBot(item.bot.id)}>
            {inline ? `Open ${bot}` : "Open chat"}
          </button>
        </footer>
      )}
    </article>
  );
}

type QuestionProps = { item: ApprovalItem; busy: boolean; done: string | null; onAnswer: (options: string[]) => void };

function Question({ item, busy, done, onAnswer }: QuestionProps) {
  const card = item.card ?? {};
  const [context, setContext] = useState(false);
  const [chosen, setChosen] = useState<string[]>([]);
  const multi = card.mode === "multi";
  const bot = item.bot?.name || "the bot";
  const toggle = (o: string) => setChosen((c) => (c.includes(o) ? c.filter((x) => x !== o) : [...c, o]));
  return (
    <div className="ap-body">
      <div className="ap-title">{card.question}</div>
      {card.why && card.why !== card.question && <p className="ap-why">{card.why}</p>}
      {card.context && (
        <>
          <button type="button" className="btn-link ap-toggle" aria-expanded={context} onClick={() => setContext(!context)}>
            {context ? `Hide what ${bot} wrote` : `Show what ${bot} wrote`}
          </button>
          {context && <ChatMarkdown source={card.context} />}
        </>
      )}
      {done ? <p className="ap-done" role="status">{done}</p> : (
        <div className="ap-buttons ap-options">
          {(card.options ?? []).map((o) => (
            <button key={o} type="button" className="btn" disabled={busy} aria-pressed={multi ? chosen.includes(o) : undefined}
              onClick={() => (multi ? toggle(o) : onAnswer([o]))}>{o}</button>
          ))}
          {multi && (
            <button type="button" className="btn btn-primary" disabled={busy || chosen.length === 0} onClick={() => onAnswer(chosen)}>Send</button>
          )}
        </div>
      )}
    </div>
  );
}

