// Everything that waits for the user across all bots, newest groups first,
// with the content sets to review, what was decided lately and what is
// probably no longer needed.
import { useEffect, useRef, useState } from "react";
import { ContentSetList } from "../preview/ContentSetList";
import type { BotsCall } from "../../api/commandCall";
import type { Approvals } from "../data/useBotsData";
import type { ShowToast } from "../../ui/toast";
import { ApprovalCard, type ApprovalItem } from "./ApprovalCard";
import { CHEER_MS, CHEER_WINDOW_MS, type ContentSet, GROUPS, justSettled, SETTLE_MS, splitSets, totalWaiting } from "./approvalsModel";
import "./approvals.css";

export type ApprovalsScreenProps = {
  answer: Approvals | null;
  call: BotsCall;
  reload: () => void;
  openBot: (id: string) => void;
  toast: ShowToast;
  follow?: (run: string, botId: string) => void;
  now?: () => number;
};

const CLEAR_LINE = "All clear. Your bots are unblocked.";

export function ApprovalsScreen({ answer, call, reload, openBot, toast, follow, now = Date.now }: ApprovalsScreenProps) {
  const sets: ContentSet[] = answer?.content?.sets ?? [];
  const items: ApprovalItem[] = answer?.items ?? [];
  const [settling, setSettling] = useState<Set<string>>(new Set());
  const [cheer, setCheer] = useState(false);
  const [cleared, setCleared] = useState(false);
  const [clearing, setClearing] = useState(false);
  const lastAct = useRef(0);
  const prevSets = useRef<ContentSet[]>(sets);
  const prevTotal = useRef(totalWaiting(answer));
  const total = totalWaiting(answer);

  useEffect(() => {
    const settled = justSettled(prevSets.current, sets);
    prevSets.current = sets;
    if (settled.length === 0) return;
    setSettling((s) => new Set([...s, ...settled]));
    const timer = setTimeout(() => setSettling((s) => {
      const next = new Set(s);
      for (const id of settled) next.delete(id);
      return next;
    }), SETTLE_MS);
    return () => clearTimeout(timer);
  }, [JSON.stringify(sets)]);

  useEffect(() => {
    const before = prevTotal.current;
    prevTotal.current = total;
    if (total > 0) setCleared(false);
    if (before > 0 && total === 0 && now() - lastAct.current <= CHEER_WINDOW_MS) {
      setCheer(true);
      setCleared(true);
      const timer = setTimeout(() => setCheer(false), CHEER_MS);
      return () => clearTimeout(timer);
    }
  }, [total]);

  const acted = () => (lastAct.current = now());
  const reloadHere = () => {
    acted();
    reload();
  };
  const stale = items.filter((i) => i.stale);
  const waitingItems = items.filter((i) => !i.stale);
  const { waiting: waitingSets, done: doneSets } = splitSets(sets, settling);
  const clearAll = async () => {
    setClearing(true);
    acted();
    for (const item of stale) await call("bots_approval", { id: item.id, decision: "dismiss" }).catch(() => {});
    setClearing(false);
    reload();
  };
  const card = (item: ApprovalItem) => (
    <ApprovalCard key={item.id} item={item} call={call} onDone={reloadHere} onAct={acted} openBot={openBot}
      toast={toast} follow={follow} />
  );

  return (
    <section className="ap-screen" aria-label="Approvals">
      <h1>Approvals</h1>
      <p className="ap-lead">
        {answer === null ? "Loading..." : total > 0 ? `${total} waiting for you, newest first.` : "Nothing is waiting for you."}
      </p>
      {cheer && (
        <div className="ap-cheer" role="status" aria-label={CLEAR_LINE}>
          {Array.from({ length: 16 }, (_, i) => <span key={i} className="ap-piece" style={{ ["--i" as string]: i }} />)}
          <span className="ap-check" aria-hidden="true">✓</span>
        </div>
      )}
      {answer !== null && waitingItems.length === 0 && waitingSets.length === 0 && (
        <div className="ap-empty">
          {cleared && <p className="ap-empty-lead">{CLEAR_LINE}</p>}
          <p>When a bot needs your OK to send, post or change something, it shows up here.</p>
        </div>
      )}
      <ContentSetList sets={waitingSets} settling={settling} done={false} reload={reloadHere} onAct={acted}
        onOpenBot={openBot} toast={toast} />
      {GROUPS.map(([group, heading]) => {
        const inGroup = waitingItems.filter((i) => (i.group ?? "today") === group);
        return inGroup.length === 0 ? null : (
          <div key={group} className="ap-group">
            <h2>{heading}</h2>
            {inGroup.map(card)}
          </div>
        );
      })}
      {doneSets.length > 0 && (
        <details className="ap-fold">
          <summary>Done recently ({doneSets.length})</summary>
          <p className="ap-note">Everything here is decided. Open one to change your mind: Undo puts a post back in the queue.</p>
          <ContentSetList sets={doneSets} settling={settling} done reload={reloadHere} onAct={acted} onOpenBot={openBot} toast={toast} />
        </details>
      )}
      {stale.length > 0 && (
        <details className="ap-fold">
          <summary>Probably no longer needed ({stale.length})</summary>
          <button type="button" className="btn-link" disabled={clearing} onClick={() => void clearAll()}>
            {clearing ? "Clearing..." : "Clear all"}
          </button>
          <p className="ap-note">The bot carried on, or you replied in the chat, after these were asked. They stay until you clear them.</p>
          {stale.map(card)}
        </details>
      )}
    </section>
  );
}
