// The background re-indexing that follows a change of the AI mode: a poll of
// its progress and the line that shows it.
import { useEffect, useState } from "react";
import { api } from "../api";

export const REEMBED_RUNNING_MS = 1800;
export const REEMBED_IDLE_MS = 6000;

type Part = { total?: unknown; done?: unknown };
export type ReembedProgress = { running: boolean; total: unknown; done: unknown; notes?: Part; memories?: Part };

const IDLE: ReembedProgress = { running: false, total: 0, done: 0 };
const count = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);

/** The counts shown: the notes and memories parts summed when either has a total. */
export function reembedCounts(p: ReembedProgress): { done: number; total: number } {
  const n = p.notes ?? {};
  const m = p.memories ?? {};
  if (typeof n.total === "number" || typeof m.total === "number")
    return { total: count(n.total) + count(m.total), done: count(n.done) + count(m.done) };
  return { total: count(p.total), done: count(p.done) };
}

export function useReembedProgress(restart = 0): ReembedProgress {
  const [progress, setProgress] = useState<ReembedProgress>(IDLE);
  useEffect(() => {
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = () => {
      api.reembedStatus().then(
        (answer: unknown) => {
          if (stopped) return;
          const next = answer !== null && typeof answer === "object" ? (answer as ReembedProgress) : IDLE;
          setProgress(next);
          timer = setTimeout(poll, next.running ? REEMBED_RUNNING_MS : REEMBED_IDLE_MS);
        },
        () => {
          if (!stopped) timer = setTimeout(poll, REEMBED_IDLE_MS);
        },
      );
    };
    poll();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [restart]);
  return progress;
}

export const REEMBED_IDLE_TEXT = "Semantic search re-indexes in the background after switching modes.";

export function ReembedLine({ restart = 0, idleText = REEMBED_IDLE_TEXT }: { restart?: number; idleText?: string }) {
  const progress = useReembedProgress(restart);
  if (!progress.running) return idleText ? <p className="muted lm-small">{idleText}</p> : null;
  const { done, total } = reembedCounts(progress);
  return (
    <p className="ae-accent lm-small" role="status">
      <span className="pill-dot pill-dot-pulse" aria-hidden="true" />{" "}
      {total === 0 ? "Re-indexing notes..." : `Re-indexing notes... ${done.toLocaleString()}/${total.toLocaleString()}`}
    </p>
  );
}
