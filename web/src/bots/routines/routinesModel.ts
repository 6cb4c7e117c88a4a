// What the routines screen works out from the routine records: each
// routine's status, the tab counts, the order with or without a sort, the
// groups by how often, and the times a simple rule runs at.
import { timeOf } from "../data/botTexts";

export type Routine = {
  id: string;
  bot_id?: string | null;
  name?: string;
  what?: string;
  type?: string;
  when?: string;
  schedule?: { rrule?: unknown } | null;
  frequency?: string | null;
  enabled?: boolean;
  skip_approvals?: boolean;
  brief?: string;
  apps?: string[] | null;
  folder?: string;
  device?: { id?: string; name?: string } | null;
  last_status?: string | null;
  last_run_at?: unknown;
  next_run_at?: unknown;
  retry_at?: unknown;
};
export type RoutineBot = { id: string; name: string; active_run_id?: string | null; active_job_id?: string | null };
export type RoutineStatus = "running" | "look" | "retry" | "ok" | "paused" | "done";
export type StatusTab = "all" | RoutineStatus;
export type CostEntry = { cost_usd?: number | null; tokens?: number | null; runs?: number; avg_ms?: number | null; max_ms?: number | null };
export type SortKey = "cost" | "time";

export const TABS: [StatusTab, string][] = [
  ["all", "All"], ["running", "Running"], ["look", "Needs a look"], ["retry", "Trying again"], ["paused", "Paused"], ["done", "Done"],
];
const STATUS_ORDER: RoutineStatus[] = ["running", "look", "retry", "ok", "paused", "done"];

export function isRunning(r: Routine, bots: RoutineBot[]): boolean {
  if (r.last_status === "running") return true;
  const bot = bots.find((b) => b.id === r.bot_id);
  return Boolean(bot?.active_run_id) && bot?.active_job_id === r.id;
}

export function isOneOffDone(r: Routine, now: number): boolean {
  if (r.frequency !== "once") return false;
  if (timeOf(r.last_run_at) > 0) return !["failed", "retrying", "waiting_limit", "running"].includes(r.last_status ?? "");
  const next = timeOf(r.next_run_at);
  return !r.enabled && (next === 0 || next < now);
}

export function routineStatus(r: Routine, bots: RoutineBot[], now: number): RoutineStatus {
  if (isRunning(r, bots)) return "running";
  if (r.last_status === "failed") return "look";
  if (r.last_status === "retrying" || r.last_status === "waiting_limit") return "retry";
  if (isOneOffDone(r, now)) return "done";
  return r.enabled ? "ok" : "paused";
}

export function tabCounts(statuses: RoutineStatus[]): Record<StatusTab, number> {
  const counts: Record<StatusTab, number> = { all: 0, running: 0, look: 0, retry: 0, ok: 0, paused: 0, done: 0 };
  for (const s of statuses) {
    counts[s] += 1;
    if (s !== "done") counts.all += 1;
  }
  return counts;
}

export const inTab = (tab: StatusTab, status: RoutineStatus) => (tab === "all" ? status !== "done" : status === tab);

export function sortValue(key: SortKey, cost: CostEntry | undefined): number {
  if (key === "time") return typeof cost?.avg_ms === "number" ? cost.avg_ms : -1;
  if (typeof cost?.cost_usd === "number") return cost.cost_usd;
  if (typeof cost?.tokens === "number") return cost.tokens / 1e9;
  return -1;
}

type Ordered = { routine: Routine; status: RoutineStatus };

/** Highest first by the sort, ties and the unsorted list by status and the earliest next run. */
export function orderRoutines<T extends Ordered>(rows: T[], sort: SortKey | null, costs: Record<string, CostEntry>): T[] {
  const next = (r: Routine) => timeOf(r.next_run_at) || Infinity;
  const byDefault = (a: T, b: T) =>
    STATUS_ORDER.indexOf(a.status) - STATUS_ORDER.indexOf(b.status) || next(a.routine) - next(b.routine);
  return [...rows].sort((a, b) => {
    if (sort) {
      const d = sortValue(sort, costs[b.routine.id]) - sortValue(sort, costs[a.routine.id]);
      if (d !== 0) return d;
    }
    return byDefault(a, b);
  });
}

export const GROUPS: [string, string, string][] = [
  ["intraday", "Through the day", "More than once a day"],
  ["daily", "Daily", "Every day or every weekday"],
  ["weekly", "Weekly", "One to four days a week"],
  ["monthly", "Monthly", "Once or twice a month, or less"],
  ["once", "One-off", "Runs once on a set date"],
  ["other", "Other", "No set schedule"],
];

export function groupOf(r: Routine): string {
  return GROUPS.some(([key]) => key === r.frequency && key !== "other") ? (r.frequency as string) : "other";
}

export function groupHead(routines: Routine[]): string {
  const on = routines.filter((r) => r.enabled).length;
  return on === routines.length ? String(on) : `${on} on, ${routines.length - on} paused`;
}

export function matchesSearch(r: Routine, botName: string, query: string): boolean {
  const q = query.trim().toLowerCase();
  if (!q) return true;
  return [r.name, r.what, botName].some((t) => (t ?? "").toLowerCase().includes(q));
}

const two = (n: number) => String(n).padStart(2, "0");
const numbers = (text: string | undefined) =>
  (text ?? "").split(",").map((p) => p.trim()).filter((p) => /^\d+$/.test(p)).map(Number);

/** The times of a rule set the times editor can change, or null when it cannot. */
export function ruleTimes(rrule: unknown): string[] | null {
  if (typeof rrule !== "string" || !rrule.trim()) return null;
  const times = new Set<string>();
  for (const text of rrule.split("|")) {
    const rule: Record<string, string> = {};
    for (const pair of text.split(";")) {
      const at = pair.indexOf("=");
      if (at > 0) rule[pair.slice(0, at).trim().toUpperCase()] = pair.slice(at + 1).trim();
    }
    if (!["DAILY", "WEEKLY", "MONTHLY"].includes((rule.FREQ ?? "").toUpperCase())) return null;
    if ("DTSTART" in rule || "COUNT" in rule) return null;
    const minutes = numbers(rule.BYMINUTE);
    for (const h of numbers(rule.BYHOUR)) for (const m of minutes.length ? minutes : [0]) times.add(`${two(h)}:${two(m)}`);
  }
  return [...times].sort();
}

export function money(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "";
  if (value > 0 && value < 0.01) return "<$0.01";
  if (value >= 100) return `$${Math.round(value).toLocaleString("en-US")}`;
  return `$${value.toFixed(2)}`;
}

export function tokensText(n: number): string {
  if (n >= 1e7) return `${Math.round(n / 1e6)}M`;
  if (n >= 1e6) return `${(n / 1e6).toFixed(1)}M`;
  if (n >= 1000) return `${Math.round(n / 1000)}k`;
  return String(n);
}

export function durationText(ms: number): string {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s}s`;
  if (s < 600) return `${Math.floor(s / 60)}m ${two(s % 60)}s`;
  if (s < 3600) return `${Math.round(s / 60)} min`;
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return m ? `${h}h ${m}m` : `${h}h`;
}

export const runsText = (n: number) => `${n.toLocaleString()} ${n === 1 ? "run" : "runs"}`;

export function runTokens(usage: Record<string, unknown> | null | undefined): number | null {
  const counts = ["input_tokens", "output_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"]
    .map((k) => usage?.[k])
    .filter((v): v is number => typeof v === "number");
  return counts.length ? counts.reduce((a, b) => a + b, 0) : null;
}

/** The bot a new routine is asked of: the standard bot, else the first of team "lead", else the first. */
export function leadBot<T extends { is_standard?: boolean; team?: string | null }>(bots: T[]): T | null {
  return bots.find((b) => b.is_standard) ?? bots.find((b) => b.team === "lead") ?? bots[0] ?? null;
}
