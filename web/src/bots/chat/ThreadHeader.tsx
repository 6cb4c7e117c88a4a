// The title and state of the thread in focus, in the head of the bots
// interface; and the chip that tells a thread works on its own code copy.
import { createPortal } from "react-dom";
import { BotMark } from "../../ui/BotMark";
import type { Thread } from "../data/threadModel";

type Props = {
  job: Thread | null;
  isNew: boolean;
  needs: boolean;
  onClose: (t: Thread) => void;
  onBack: () => void;
  allBots: { id: string; name: string }[];
  onOpenThread?: (bot: string, run: string) => void;
};

export function headerLabel(job: Thread | null, isNew: boolean, needs: boolean): string {
  if (isNew) return "New";
  if (job?.state === "wait" || (job?.state === "live" && needs)) return "Needs you";
  if (job?.state === "live") return "Working";
  if (job?.state === "queued") return "In line";
  return "Done";
}

export function ThreadHeader({ job, isNew, needs, onClose, onBack, allBots, onOpenThread }: Props) {
  const slot = document.getElementById("b-head-slot");
  if (!slot || (!job && !isNew)) return null;
  const label = headerLabel(job, isNew, needs);
  const title = isNew ? "New thread" : job!.title;
  const asker = job?.from ? allBots.find((b) => b.id === job.from!.id) ?? null : null;
  const askerName = asker?.name || job?.from?.name || "";
  const working = job?.state === "live" || job?.state === "queued";
  return createPortal(
    <div className="c-thread-head">
      <span aria-hidden="true">›</span>
      <span className="c-thread-title" title={`${title} · ${label}`}>{title}</span>
      {(label === "Needs you" || label === "Working") && <span className={`c-dot ${label === "Working" ? "live" : "needs"}`} role="img" aria-label={label} />}
      {job?.from && (
        job.from.id && job.from.run && onOpenThread ? (
          <button type="button" className="c-asker" title={`Asked by ${askerName}. Open their thread`} aria-label={`Asked by ${askerName}. Open their thread`}
            onClick={() => onOpenThread(job.from!.id, job.from!.run!)}>
            <BotMark bot={asker ?? { id: job.from.id, name: askerName }} size={16} /> from {askerName}
          </button>
        ) : (
          <span className="c-asker" title={`Asked by ${askerName}`}><BotMark bot={asker ?? { id: job.from.id, name: askerName }} size={16} /> from {askerName}</span>
        )
      )}
      <button type="button" className="btn-link" title="Back to the main chat" onClick={onBack}>Main chat</button>
      {job && (
        <button type="button" className="c-tab-close" aria-label={`Close ${title}`} title={working ? "Stop and close" : "Close thread"}
          onClick={() => onClose(job)}>×</button>
      )}
    </div>,
    slot,
  );
}

export function CopyChip({ copy }: { copy: { project?: string; branch?: string; base?: string } }) {
  return (
    <div className="c-copy-chip"
      title={`This thread works on its own copy of ${copy.project}, on the branch ${copy.branch}, made from ${copy.base}. Your own folder is not touched until you ship.`}>
      <span aria-hidden="true">⎇</span> {copy.project} · {copy.branch} from {copy.base}
    </div>
  );
}
