// The split of a bot's threads into the rail, the snoozed and the settled
// lists, with the marks of the merged overlay, and the snooze times.
import type { Thread } from "./threadModel";
import { entryStamp, type MarkMaps, newestEntry } from "./threadOverlay";

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export type ThreadStatus = "needs" | "live" | "queued" | "done";
export type RailThread = Thread & { status: ThreadStatus; pinned: boolean; unread: boolean; kept: boolean; snoozedUntil?: number };
export type ThreadLists = { rail: RailThread[]; snoozed: RailThread[]; settled: RailThread[] };
export type WakeReason = "needs" | "time" | "done" | "new";
export type SnoozeEntry = { until: number; stamp: number; busy: boolean };

export type SplitInput = {
  threads: Thread[];
  marks: MarkMaps;
  now: number;
  settleDays: number;
  openRun: string | null;
  needsLive: (thread: Thread) => boolean;
  woken: Set<string>;
};

const busyState = (t: Thread) => t.state === "live" || t.state === "queued";

export function snoozeOf(marks: MarkMaps, thread: Thread): SnoozeEntry | null {
  const entry = newestEntry(marks.snooze, thread);
  if (!Array.isArray(entry)) return null;
  return { until: Number(entry[0]) || 0, stamp: Number(entry[1]) || 0, busy: Boolean(entry[2]) };
}

/** Whether a snoozed thread wakes, and why. */
export function wakeReason(thread: Thread & { status: ThreadStatus }, snooze: SnoozeEntry, now: number): WakeReason | null {
  if (thread.status === "needs" || thread.state === "wait") return "needs";
  if (snooze.until > 0 && now >= snooze.until) return "time";
  if (snooze.busy && !busyState(thread)) return "done";
  if (thread.at > snooze.stamp && !(busyState(thread) && snooze.busy)) return "new";
  return null;
}

export function isClosed(marks: MarkMaps, thread: Thread): boolean {
  let stamp = 0;
  for (const run of new Set([thread.run, ...thread.runs])) {
    if (run in marks.closed) stamp = Math.max(stamp, entryStamp(marks.closed[run]));
  }
  return stamp > 0 && thread.at <= stamp && !busyState(thread);
}

function marked(marks: MarkMaps, thread: Thread): RailThread {
  const name = newestEntry(marks.names, thread);
  const title = Array.isArray(name) && typeof name[0] === "string" && name[0] !== "" ? name[0] : null;
  return {
    ...thread,
    ...(title !== null ? { title, botTitle: thread.title } : {}),
    status: "done",
    pinned: newestEntry(marks.pins, thread) !== undefined,
    unread: newestEntry(marks.unread, thread) !== undefined,
    kept: newestEntry(marks.keep, thread) !== undefined,
  };
}

const STATUS_ORDER: Record<ThreadStatus, number> = { needs: 0, live: 1, queued: 2, done: 3 };
const byRail = (a: RailThread, b: RailThread) =>
  Number(b.pinned) - Number(a.pinned) ||
  Number(b.status === "needs") - Number(a.status === "needs") ||
  Number(b.unread) - Number(a.unread) ||
  STATUS_ORDER[a.status] - STATUS_ORDER[b.status] ||
  b.at - a.at;
const untilKey = (t: RailThread) => (t.snoozedUntil ? t.snoozedUntil : Infinity);

export type QuietInput = { done: boolean; busy: boolean; unread: boolean; at: number; open: boolean };

/** The settle rule: a finished thread that was read goes quiet after 15 minutes, any idle one after the settle days; never with 0 days. */
export function goesQuiet(t: QuietInput, now: number, settleDays: number): boolean {
  const settleMs = settleDays * DAY;
  if (settleMs <= 0) return false;
  const seen = t.done && !t.unread && !t.open && now >= t.at + 15 * MINUTE;
  const aged = !t.busy && now >= t.at + settleMs;
  return seen || aged;
}

export function splitThreads({ threads, marks, now, settleDays, openRun, needsLive, woken }: SplitInput): ThreadLists {
  const lists: ThreadLists = { rail: [], snoozed: [], settled: [] };
  for (const thread of threads) {
    const t = marked(marks, thread);
    t.status = t.state === "wait" || (t.state === "live" && needsLive(thread)) ? "needs" : t.state;
    if (isClosed(marks, thread)) {
      lists.settled.push({ ...t, status: "done" });
      continue;
    }
    const snooze = snoozeOf(marks, thread);
    if (snooze && !wakeReason(t, snooze, now)) {
      lists.snoozed.push({ ...t, snoozedUntil: snooze.until });
      continue;
    }
    const held = t.pinned || t.kept || woken.has(t.run);
    if (!held && goesQuiet({ done: t.status === "done", busy: busyState(t), unread: t.unread, at: t.at, open: t.run === openRun }, now, settleDays))
      lists.settled.push({ ...t, status: "done" });
    else lists.rail.push(t);
  }
  lists.rail.sort(byRail);
  lists.settled.sort((a, b) => b.at - a.at);
  lists.snoozed.sort((a, b) => untilKey(a) - untilKey(b) || b.at - a.at);
  return lists;
}

export const SNOOZE_CHOICES = [
  { id: "1h", label: "1 hour" },
  { id: "3h", label: "3 hours" },
  { id: "tomorrow", label: "Tomorrow, 9am" },
  { id: "monday", label: "Next Monday, 9am" },
  { id: "needs", label: "Until it needs me" },
] as const;
export type SnoozeChoice = (typeof SNOOZE_CHOICES)[number]["id"];

export function snoozeUntil(choice: SnoozeChoice, now: number): number {
  const d = new Date(now);
  switch (choice) {
    case "1h":
      return now + HOUR;
    case "3h":
      return now + 3 * HOUR;
    case "tomorrow":
      return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1, 9).getTime();
    case "monday": {
      const ahead = ((8 - d.getDay()) % 7) || 7;
      return new Date(d.getFullYear(), d.getMonth(), d.getDate() + ahead, 9).getTime();
    }
    case "needs":
      return 0;
  }
}

const sameDay = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

export function snoozeTimeText(until: number, now: number): string {
  if (until === 0) return "Until needed";
  const d = new Date(until);
  const time = new Intl.DateTimeFormat(undefined, d.getMinutes() ? { hour: "numeric", minute: "2-digit" } : { hour: "numeric" }).format(d);
  if (sameDay(d, new Date(now))) return time;
  return `${new Intl.DateTimeFormat(undefined, { weekday: "short" }).format(d)} ${time}`;
}

export function threadAge(at: number, now: number): string {
  const ms = now - at;
  if (ms < MINUTE) return "now";
  if (ms < HOUR) return `${Math.floor(ms / MINUTE)}m`;
  if (ms < DAY) return `${Math.floor(ms / HOUR)}h`;
  if (ms < 7 * DAY) return `${Math.floor(ms / DAY)}d`;
  return new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" }).format(new Date(at));
}

/** How long to wait before looking again whether a snoozed thread woke. */
export function nextWakeDelay(snoozed: RailThread[], now: number): number {
  const next = Math.min(...snoozed.map((t) => t.snoozedUntil ?? 0).filter((u) => u > now));
  if (!Number.isFinite(next)) return 5 * MINUTE;
  return Math.min(5 * MINUTE, Math.max(1000, next - now + 500));
}
