// What the Spine windows read from their three loads: each bot's waiting
// items and threads, how many things wait on the user, which faces the rail
// shows, and the card's short texts. Pure functions of the data and `now`.
import type { MarkState } from "../ui/botLooks";
import { timeOf } from "../bots/data/botTexts";
import { type RailBot, topBots } from "../bots/data/railModel";
import type { Bot, ThreadSummary } from "../bots/data/useBotsData";

export type SpineBot = Bot & RailBot;
export type SpineItem = {
  id: string;
  kind?: string;
  bot?: { id?: string; name?: string };
  card?: Record<string, any>;
};
export type SpineList = { bots: SpineBot[]; rail_pins?: string[] | null };
export type SpineOverview = { bots: Record<string, ThreadSummary[]> };
export type SpineApprovals = { items: SpineItem[] };
export type SpineData = { list: SpineList | null; overview: SpineOverview | null; approvals: SpineApprovals | null };

export const BUSY_MS = 4000;
export const QUIET_MS = 15000;
export const FOLD_MS = 3000;
export const DECIDED_RELOAD_MS = 700;
const EXCERPT_MAX = 180;

export const approvalsOf = (data: SpineData, botId: string): SpineItem[] =>
  (data.approvals?.items ?? []).filter((item) => item.bot?.id === botId);

export const threadsOf = (data: SpineData, botId: string): ThreadSummary[] => data.overview?.bots?.[botId] ?? [];

/** The larger of the bot's waiting items and its threads that need the user. */
export function waitingCount(data: SpineData, botId: string): number {
  const needs = threadsOf(data, botId).filter((t) => t.status === "needs").length;
  return Math.max(approvalsOf(data, botId).length, needs);
}

export const totalWaiting = (data: SpineData): number =>
  (data.list?.bots ?? []).reduce((sum, bot) => sum + waitingCount(data, bot.id), 0);

export function isBusy(data: SpineData): boolean {
  const working = (data.list?.bots ?? []).some((b) => Boolean(b.active_run_id) || (b.pending_approvals ?? 0) > 0);
  return working || (data.approvals?.items.length ?? 0) > 0;
}

export const badgeText = (n: number) => (n > 99 ? "99+" : String(n));
export const faceCountText = (n: number) => (n > 9 ? "9+" : String(n));

/** The rail's faces: the top bots, then the other bots that wait on the user. */
export function railFaces(data: SpineData): { top: SpineBot[]; waiting: SpineBot[] } {
  const bots = data.list?.bots ?? [];
  const top = topBots(bots, data.list?.rail_pins ?? null).bots as SpineBot[];
  const inTop = new Set(top.map((b) => b.id));
  const waiting = bots.filter(
    (b) =>
      !inTop.has(b.id) &&
      ((b.pending_approvals ?? 0) > 0 ||
        approvalsOf(data, b.id).length > 0 ||
        threadsOf(data, b.id).some((t) => t.status === "needs")),
  );
  return { top, waiting };
}

export function faceState(bot: SpineBot, waiting: number): MarkState {
  if (bot.active_run_id) return "working";
  if (waiting > 0) return "look";
  return bot.paused ? "paused" : "idle";
}

export function faceTitle(bot: SpineBot, waiting: number): string {
  if (waiting > 0) return `${bot.name}, ${waiting} waiting on you`;
  return bot.active_run_id ? `${bot.name}, working` : bot.name;
}

const THREAD_RANK = (t: ThreadSummary) => {
  if (t.status === "needs") return 0;
  if (t.status === "live") return 1;
  if (t.unread) return 2;
  return t.status === "queued" ? 3 : 4;
};

/** Needs first, then live, unread and queued; ties keep the overview's order. */
export const orderThreads = (threads: ThreadSummary[]): ThreadSummary[] =>
  threads.map((t, i) => ({ t, i })).sort((a, b) => THREAD_RANK(a.t) - THREAD_RANK(b.t) || a.i - b.i).map((x) => x.t);

/** The age of a time as "now", "5m", "3h" or "2d"; empty when it cannot be read. */
export function ageText(at: unknown, now = Date.now()): string {
  const time = timeOf(at);
  if (!time) return "";
  const seconds = Math.round(Math.max(0, now - time) / 1000);
  if (seconds < 60) return "now";
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours}h`;
  return `${Math.round(hours / 24)}d`;
}

const THREAD_WORDS: Record<string, string> = { needs: "Needs you", live: "Working", queued: "Queued" };

export function threadWord(t: ThreadSummary, now = Date.now()): string {
  const word = t.status ? THREAD_WORDS[t.status] : undefined;
  if (word) return word;
  return t.unread ? "New" : ageText(t.at, now);
}

/** A message as one plain line of at most 180 characters. */
export function excerpt(text: string): string {
  const plain = text
    .replace(/```[\s\S]*?```/g, " ")
    .replace(/[*_`#>|]/g, "")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\s+/g, " ")
    .trim();
  if (plain.length <= EXCERPT_MAX) return plain;
  return `${plain.slice(0, EXCERPT_MAX - 1).trimEnd()}...`;
}

/** The card's line under the bot's name, and its class. */
export function statusLine(data: SpineData, bot: SpineBot, now = Date.now()): { text: string; tone: "" | "working" | "look" } {
  const threads = threadsOf(data, bot.id);
  const approvals = approvalsOf(data, bot.id).length;
  if (bot.active_run_id) {
    const live = threads.filter((t) => t.status === "live");
    if (live.length > 1) return { text: `Working on ${live.length} things`, tone: "working" };
    return { text: live[0]?.title ? `Working: ${live[0].title}` : "Working", tone: "working" };
  }
  const tone = waitingCount(data, bot.id) > 0 ? "look" : "";
  if (approvals > 0) return { text: `${approvals} waiting on you`, tone };
  if (bot.paused) return { text: "Paused", tone };
  const last = bot.last_message?.created_at;
  if (last !== undefined && last !== null) return { text: `Idle, last active ${ageText(last, now)} ago`, tone };
  return { text: "Idle", tone };
}
