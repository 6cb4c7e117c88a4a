// The task strip's tabs: which threads it shows, in which order, and what
// each says.
import type { Thread } from "../data/threadModel";

export type Display = "needs" | "live" | "queued" | "done";
const ORDER: Display[] = ["needs", "live", "queued", "done"];

export const displayState = (t: Thread, needs: boolean): Display =>
  t.state === "wait" || (t.state === "live" && needs) ? "needs" : t.state;

export function stripTabs(jobs: Thread[], doneIds: string[], needs: boolean) {
  const unfinished = jobs.filter((t) => t.state !== "done");
  const recent = jobs.filter((t) => t.state === "done" && doneIds.includes(t.run));
  return [...unfinished, ...recent]
    .map((t) => ({ thread: t, display: displayState(t, needs) }))
    .sort((a, b) => ORDER.indexOf(a.display) - ORDER.indexOf(b.display) || a.thread.position - b.thread.position);
}

export function stripShown(jobs: Thread[], focus: string | null, doneIds: string[], keep: boolean): boolean {
  const unfinished = jobs.filter((t) => t.state !== "done").length;
  return keep || unfinished >= 2 || Boolean(focus && focus !== "new") || jobs.some((t) => t.state === "done" && doneIds.includes(t.run));
}

export function tabLabel(display: Display, position: number, liveLine: string | null): string {
  if (display === "needs") return "Needs you";
  if (display === "live") return liveLine || "Working";
  if (display === "queued") return position === 1 ? "Next" : `${position} in line`;
  return "Done";
}

/** The tabs that show when `count` fit: the focused one takes the last place when it falls outside. */
export function visibleTabs<T extends { thread: Thread }>(tabs: T[], count: number, focus: string | null): { shown: T[]; rest: T[] } {
  let shown = tabs.slice(0, count);
  const focused = tabs.find((t) => t.thread.run === focus);
  if (focused && !shown.includes(focused) && shown.length > 0) shown = [...shown.slice(0, -1), focused];
  return { shown, rest: tabs.filter((t) => !shown.includes(t)) };
}
