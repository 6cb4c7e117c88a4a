// The content sets that bots handed over for review: per set a summary with
// bulk decisions, its quick checks and its posts by batch. Draws nothing for
// an empty list; the approvals screen fetches the sets and reloads them.
import { useState } from "react";
import { IconCheck } from "../../ui";
import { BotMark } from "../../ui/BotMark";
import type { ShowToast } from "../../ui/toast";
import { decide, PostCard, QuickCheckCard } from "./ContentCards";
import { batchesOf, bulkErrorText, bulkToast, type ContentSetRecord, pendingCount, setSummary } from "./contentReview";
import "../../preview/preview.css";
import "./contentSets.css";

export type ContentSetListProps = {
  sets?: ContentSetRecord[];
  settling?: ReadonlySet<string>;
  done?: boolean;
  reload: () => void;
  onAct: () => void;
  onOpenBot: (id: string) => void;
  toast: ShowToast;
};

type SetProps = Omit<ContentSetListProps, "sets" | "settling"> & { set: ContentSetRecord; settling: boolean };

const botOf = (set: ContentSetRecord) => (typeof set.bot === "string" ? { id: set.bot, name: "" } : { id: set.bot?.id ?? "", name: set.bot?.name ?? "" });

export function ContentSetCard({ set, settling, done = false, reload, onAct, onOpenBot, toast }: SetProps) {
  const [open, setOpen] = useState(!done);
  const [busy, setBusy] = useState(false);
  const bot = botOf(set);
  const pending = pendingCount(set);
  const checks = set.checks ?? [];
  const bulk = async (action: "approve" | "hold", batch?: string) => {
    onAct();
    setBusy(true);
    try {
      const answer = await decide({ on: "set", setId: set.id, action, batch });
      toast(bulkToast(action, answer?.changed));
    } catch (e) {
      toast(bulkErrorText(e instanceof Error ? e.message : "Something went wrong."));
    } finally {
      setBusy(false);
      reload();
    }
  };
  const hooks = { onAct, onDone: reload, toast };
  const batches = batchesOf(set);
  const loose = (set.posts ?? []).filter((p) => !batches.some((b) => b.posts.includes(p)));
  return (
    <div className="cr-set">
      <div className="cr-sum">
        {bot.id && <BotMark bot={bot} size={26} />}
        <div className="cr-sum-text">
          <p>{bot.name}: <b>{set.name}</b></p>
          <p className="cr-sum-line">{setSummary(set)}</p>
        </div>
        <div className="cr-sum-actions">
          {pending > 0 ? (
            <>
              <button type="button" className="btn" disabled={busy} onClick={() => void bulk("hold")}>Hold all</button>
              <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void bulk("approve")}>{`Approve all ${pending}`}</button>
            </>
          ) : done ? (
            <button type="button" className="btn-link" aria-expanded={open} onClick={() => setOpen(!open)}>{open ? "Hide posts" : "Show posts"}</button>
          ) : settling ? (
            <span className="cr-settling"><IconCheck size={14} aria-hidden="true" /> Moving to Done</span>
          ) : null}
        </div>
      </div>
      {open && (
        <div className="cr-body">
          {checks.length > 0 && (
            <div className="cr-checks">
              <h3>Quick checks <span>Is this true as written?</span></h3>
              {checks.map((c) => <QuickCheckCard key={c.id} check={c} onAct={onAct} onDone={reload} />)}
            </div>
          )}
          {batches.map((b) => {
            const waiting = b.posts.filter((p) => (p.status ?? "pending") === "pending").length;
            return (
              <section key={b.id} className="cr-batch">
                <div className="cr-batch-head">
                  <h3>{b.name}</h3>
                  {b.note && <p className="cr-batch-note">{b.note}</p>}
                  {waiting > 0 ? (
                    <button type="button" className="btn" disabled={busy} onClick={() => void bulk("approve", b.id)}>{`Approve batch (${waiting})`}</button>
                  ) : (
                    <span className="cr-batch-done"><IconCheck size={14} aria-hidden="true" /> Done</span>
                  )}
                </div>
                {b.posts.map((p) => <PostCard key={p.id} post={p} checks={checks} {...hooks} />)}
              </section>
            );
          })}
          {loose.map((p) => (
            <PostCard key={p.id} post={p} checks={checks} {...hooks} />
          ))}
        </div>
      )}
      <footer className="cr-set-foot">
        <button type="button" className="btn-link" onClick={() => onOpenBot(bot.id)}>Open chat</button>
      </footer>
    </div>
  );
}

export function ContentSetList({ sets = [], settling = new Set(), done = false, ...rest }: ContentSetListProps) {
  if (sets.length === 0) return null;
  const cards = sets.map((s) => <ContentSetCard key={s.id} set={s} settling={settling.has(s.id)} done={done} {...rest} />);
  if (done) return <div className="cr cr-donelist">{cards}</div>;
  return (
    <section className="ap-group cr">
      <h2>Content to review</h2>
      {cards}
    </section>
  );
}
