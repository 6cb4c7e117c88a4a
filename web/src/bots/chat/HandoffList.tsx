// The work a bot's run handed to other bots, read again every 4 s while any
// of it is still going.
import { useEffect, useState } from "react";
import { BotMark } from "../../ui/BotMark";
import { ChatMarkdown } from "../preview/ChatMarkdown";
import type { BotsCall } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";
import { formatDuration } from "./cardTexts";
import { type Delegation, delegationLine, delegationState, groupSummary, isActive, STATE_LABELS } from "./handoffModel";
import { isStreaming } from "./timelineModel";

export const HANDOFF_POLL_MS = 4000;
const ASK_CUT = 140;

type Props = {
  message: BotMessage;
  bot: { id: string } | null;
  call: BotsCall;
  onOpenThread?: (bot: string, run: string) => void;
  onOpenApprovals?: () => void;
};

export function HandoffList({ message, bot, call, onOpenThread, onOpenApprovals }: Props) {
  const [list, setList] = useState<Delegation[] | null>(null);
  const [now, setNow] = useState(Date.now);
  const run = message.run_id ?? "";
  const again = isStreaming(message) || !list?.length || list.some(isActive);
  useEffect(() => {
    if (!bot || !run) return;
    let gone = false;
    const load = () =>
      call("bots_delegations", { bot_id: bot.id, run_ids: [run] }).then(
        (a) => !gone && setList(Array.isArray(a?.[run]) ? a[run] : []),
        () => !gone && setList((l) => l ?? []),
      );
    void load();
    if (!again) return () => void (gone = true);
    const timer = setInterval(load, HANDOFF_POLL_MS);
    return () => {
      gone = true;
      clearInterval(timer);
    };
  }, [bot?.id, run, again, call]);
  const ticking = list?.some((d) => ["working", "needs"].includes(delegationState(d)));
  useEffect(() => {
    if (!ticking) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [ticking]);
  // Up to three handoffs show open; the user's fold holds until the number of handoffs changes.
  const [fold, setFold] = useState<{ count: number; open: boolean } | null>(null);
  if (!list?.length) return null;
  const open = fold?.count === list.length ? fold.open : list.length <= 3;
  const setOpen = (next: boolean) => setFold({ count: list.length, open: next });
  const row = (d: Delegation) => <HandoffRow key={d.run_id} d={d} now={now} onOpenThread={onOpenThread} onOpenApprovals={onOpenApprovals} />;
  if (list.length === 1) return <div className="c-handoffs">{row(list[0])}</div>;
  const shown = open ? list : list.filter((d) => delegationState(d) === "needs");
  return (
    <div className="c-handoffs">
      <button type="button" className="c-handoff-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        {list.slice(0, 3).map((d, i) => <BotMark key={i} bot={{ id: d.bot?.id ?? String(i), name: d.bot?.name ?? "", ...d.bot }} size={18} />)}
        {list.length > 3 && <span>+{list.length - 3}</span>}
        <span>Asked {list.length} bots</span> <span className="c-handoff-sum">{groupSummary(list)}</span>
      </button>
      {shown.map(row)}
    </div>
  );
}

function HandoffRow({ d, now, onOpenThread, onOpenApprovals }: { d: Delegation; now: number; onOpenThread?: Props["onOpenThread"]; onOpenApprovals?: () => void }) {
  const [open, setOpen] = useState(false);
  const state = delegationState(d);
  const name = d.bot?.name ?? "A bot";
  const ask = (d.ask ?? "").split("\n")[0];
  const cut = ask.length > ASK_CUT ? `${ask.slice(0, ASK_CUT)}…` : ask;
  const end = state === "working" || state === "needs" ? now : d.ended_at ?? now;
  const time = d.started_at && state !== "queued" ? formatDuration(end - d.started_at) : "";
  const openThread = d.bot?.id && d.run_id && onOpenThread ? () => onOpenThread(String(d.bot!.id), d.run_id!) : undefined;
  const review = () => {
    const inline = document.querySelector(".ap-card.inline");
    if (!inline) return onOpenApprovals?.();
    const smooth = !window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
    inline.scrollIntoView({ behavior: smooth ? "smooth" : "auto", block: "center" });
  };
  return (
    <div className={`c-handoff ${state}`}>
      <div className="c-handoff-row">
        <button type="button" className="c-handoff-main" onClick={openThread} disabled={!openThread}>
          <BotMark bot={{ id: d.bot?.id ?? name, name, ...d.bot }} size={20} />
          <span className="c-handoff-ask">{cut}</span>
          <span className="c-handoff-line">{name} · {delegationLine(d)}</span>
          <span className="c-handoff-state">{STATE_LABELS[state]}</span>
          {time && <span className="c-handoff-time">{time}</span>}
        </button>
        <button type="button" className="c-handoff-more" aria-expanded={open} aria-label="Details" onClick={() => setOpen(!open)}>›</button>
      </div>
      {open && (
        <div className="c-handoff-body">
          {cut !== d.ask && d.ask && <><div className="c-handoff-label">Asked</div><ChatMarkdown source={d.ask} /></>}
          {d.answer ? <><div className="c-handoff-label">{name} answered</div><ChatMarkdown source={d.answer} /></>
            : <p className="c-handoff-quiet">{
              state === "needs" ? `${name} is waiting for your OK before it goes on.`
                : state === "queued" ? `${name} starts as soon as it is free.`
                  : state === "working" ? `${name} is still on it. The answer shows here when it is ready.`
                    : (d.error ?? "").split("\n")[0]}</p>}
          {d.approvals?.length ? <button type="button" className="btn btn-small" onClick={review}>Review and approve</button> : null}
          {openThread && <button type="button" className="btn-link" onClick={openThread}>Open {name}'s thread</button>}
        </div>
      )}
    </div>
  );
}
