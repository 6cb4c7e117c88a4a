// What the chat timeline shows and in which order: the messages of the main
// chat or of one thread, the user's messages that wait at the foot, day
// breaks, folded groups of decided permission requests, the message still
// streaming and what the working line says. One pass over the shown list.
import { dayAndTime } from "../data/botTexts";
import type { BotMessage, RunState, Thread } from "../data/threadModel";
import type { LiveMaps } from "../data/useActiveBot";

export const BREAK_GAP_MS = 45 * 60_000;

export type Focus = string | null;
export type WaitKind = "folded" | "queued";

export type Row =
  | { type: "break"; key: string; label: string }
  | { type: "message"; key: string; message: BotMessage }
  | { type: "group"; key: string; messages: BotMessage[] };

export function shownMessages(arranged: BotMessage[], focus: Focus, jobKey: (m: BotMessage) => string | null): BotMessage[] {
  if (focus === "new") return [];
  const list = focus ? arranged.filter((m) => jobKey(m) === focus) : arranged;
  const isMarker = (m: BotMessage) => m.role === "system" && m.data?.marker === "session";
  const ids = new Set(list.map((m) => m.id));
  const movedBefore = new Map<number, BotMessage[]>();
  const moved = new Set<number>();
  for (const m of list) {
    const before = Number(m.data?.before);
    if (isMarker(m) && ids.has(before) && before !== m.id) {
      moved.add(m.id);
      movedBefore.set(before, [...(movedBefore.get(before) ?? []), m]);
    }
  }
  const out: BotMessage[] = [];
  for (const m of list) {
    if (moved.has(m.id)) continue;
    out.push(...(movedBefore.get(m.id) ?? []), m);
  }
  return out;
}

export function waitingOf(messages: BotMessage[], state: RunState | null): Map<number, WaitKind> {
  const folded = new Set<number>();
  const live = state?.live as { followups?: number[] } | null | undefined;
  for (const r of [live, ...((state?.running ?? []) as { followups?: number[] }[])]) for (const id of r?.followups ?? []) folded.add(id);
  const queued = new Set((state?.queued ?? []).map((q) => (q as { message_id?: number }).message_id));
  const out = new Map<number, WaitKind>();
  for (const m of messages) {
    if (m.role !== "user" || m.data?.cancelled || m.data?.dropped) continue;
    if (folded.has(m.id)) out.set(m.id, "folded");
    else if (queued.has(m.id)) out.set(m.id, "queued");
  }
  return out;
}

const decidedRequest = (m: BotMessage) => m.kind === "approval" && Boolean(m.data?.status) && m.data?.status !== "pending";

export function timelineRows(shown: BotMessage[], waiting: Map<number, WaitKind>, now = Date.now()): Row[] {
  const rows: Row[] = [];
  let previous: number | null = null;
  let group: BotMessage[] | null = null;
  for (const m of shown) {
    if (waiting.has(m.id)) continue;
    const at = m.created_at ?? 0;
    if (previous === null || at - previous > BREAK_GAP_MS) {
      rows.push({ type: "break", key: `b${m.id}`, label: dayAndTime(at, now) });
      group = null;
    }
    previous = at;
    if (decidedRequest(m)) {
      if (group) group.push(m);
      else {
        group = [m];
        rows.push({ type: "group", key: `g${m.id}`, messages: group });
      }
      continue;
    }
    group = null;
    rows.push({ type: "message", key: `m${m.id}`, message: m });
  }
  return rows;
}

export const isStreaming = (m: BotMessage) => Boolean(m.data?.streaming) && !m.data?.status;

export function streamingMessage(shown: BotMessage[]): BotMessage | null {
  for (let i = shown.length - 1; i >= 0; i--) {
    const m = shown[i];
    if ((m.role === "bot" || m.role === "system") && isStreaming(m)) return m;
  }
  return null;
}

export function statusLine(m: BotMessage, live: LiveMaps): string {
  const steps = (m.data?.steps ?? []) as { label?: string }[];
  return live.status[m.id] || steps.at(-1)?.label || (live.text[m.id] ? "Writing" : "Thinking");
}

export const ASK_BOT = /^mcp__tavro[^_]+__ask_bot$/;
export const delegationRunning = (m: BotMessage) =>
  ((m.data?.steps ?? []) as { name?: string; status?: string }[]).some((s) => s.status === "running" && ASK_BOT.test(s.name ?? ""));

export function startOf(m: BotMessage, state: RunState | null): number {
  const runs = [state?.live, ...(state?.running ?? []), ...(state?.asks ?? [])] as ({ run_id?: string; started_at?: number } | null | undefined)[];
  return runs.find((r) => r?.run_id && r.run_id === m.run_id && r.started_at)?.started_at ?? m.created_at ?? 0;
}

export type Working = { show: boolean; waitingForm: boolean; status: string | null; start: number | null; others: number };

export function workingLine(input: {
  focus: Focus;
  jobs: Thread[];
  busy: boolean;
  streaming: BotMessage | null;
  live: LiveMaps;
  state: RunState | null;
  lastShown: BotMessage | null;
  jobKey: (m: BotMessage) => string | null;
}): Working {
  const { focus, jobs, busy, streaming, live, state } = input;
  const none: Working = { show: false, waitingForm: false, status: null, start: null, others: 0 };
  if (focus === "new") return none;
  const focused = focus ? jobs.find((t) => t.run === focus) ?? null : null;
  const working = focus ? focused?.state === "live" || focused?.state === "queued" : busy;
  const needs = Boolean(streaming && live.meta[streaming.id]?.needs);
  const liveCount = jobs.filter((t) => t.state === "live").length;
  const others = focus && focused?.state !== "live" ? liveCount : Math.max(0, liveCount - 1);
  if (working) {
    if (streaming && delegationRunning(streaming) && !needs) return none;
    const status = streaming ? statusLine(streaming, live) : focused?.state === "queued" ? "Waiting to start" : null;
    return { show: true, waitingForm: needs, status, start: streaming ? startOf(streaming, state) : null, others };
  }
  const key = focus ?? (input.lastShown ? input.jobKey(input.lastShown) : null);
  if (key && jobs.find((t) => t.run === key)?.state === "wait")
    return { show: true, waitingForm: true, status: "Waiting for your answer above", start: null, others: 0 };
  return none;
}

const EMAIL_MARKER = /\[\[\s*email\s*\]\]/i;

/** The reply so far: the live text when it is longer, cut at the e-mail marker. */
export function replyText(m: BotMessage, live: LiveMaps): string {
  const stored = m.text ?? "";
  const streamed = live.text[m.id] ?? "";
  const text = streamed.length > stored.length ? streamed : stored;
  const cut = EMAIL_MARKER.exec(text);
  return (cut ? text.slice(0, cut.index) : text).trimEnd();
}

export function thinkingText(m: BotMessage, live: LiveMaps): string {
  const stored = typeof m.data?.thinking === "string" ? m.data.thinking : "";
  const streamed = live.think[m.id] ?? "";
  return streamed.length > stored.length ? streamed : stored;
}

export type EditState = { can: false } | { can: true; busy: boolean };

/** Whether a sent message may be edited from here, and whether its thread works right now. */
export function editState(
  m: BotMessage,
  hasBot: boolean,
  jobs: Thread[],
  jobKey: (m: BotMessage) => string | null,
  ownRunKey: (run: string) => string | null,
): EditState {
  const d = m.data ?? {};
  if (!hasBot || m.role !== "user" || d.ask_run_id || d.cancelled || d.dropped) return { can: false };
  const key = jobKey(m);
  const own = typeof d.run_id === "string" ? d.run_id : m.run_id;
  if (!key || !own || ownRunKey(own) !== key) return { can: false };
  const thread = jobs.find((t) => t.run === key);
  return { can: true, busy: thread?.state === "live" || thread?.state === "queued" };
}

/** The runs that stopped being unfinished, kept as the recently finished list (last 4). */
export function recentlyFinished(before: Set<string>, now: Set<string>, list: string[]): string[] {
  if (now.size === 0) return [];
  const left = [...before].filter((r) => !now.has(r));
  return [...list.filter((r) => !left.includes(r) && !now.has(r)), ...left].slice(-4);
}
