// The AI accounts answer of the whole page: one cached copy of the plans the
// user's AI tools report, shared by every component that shows them.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { formatRetryTime } from "./formatText";

export type UsageWindow = { id?: string; label?: string; used_percent?: number; idle?: boolean; resets_at?: number };
export type Usage = { available?: boolean; reason?: string; windows?: UsageWindow[] };
export type Account = {
  id: string; label?: string; plan?: string; email?: string; is_default?: boolean; signed_in?: boolean;
  limited_until?: number; same_as_main?: boolean; usage?: Usage;
};
export type Provider = { provider: string; name?: string; installed?: boolean; accounts?: Account[] };
export type AccountsAnswer = { providers: Provider[]; cross_auto?: boolean; error?: boolean };

export const ACCOUNTS_CACHE_MS = 45_000;
export const ACCOUNTS_REFRESH_MS = 120_000;

type Stored = { answer: AccountsAnswer; at: number };
let stored: Stored | null = null;
let inFlight: Promise<AccountsAnswer> | null = null;
const subscribers = new Set<(answer: AccountsAnswer) => void>();

/** Forgets the page's copy; the page itself never needs this, its checks do. */
export function resetAccountsStore() {
  stored = null;
  inFlight = null;
  subscribers.clear();
}

export const storedAccounts = (): AccountsAnswer | null => stored?.answer ?? null;

function keep(answer: AccountsAnswer): AccountsAnswer {
  stored = { answer, at: Date.now() };
  for (const cb of subscribers) cb(answer);
  return answer;
}

export function loadAccounts({ fresh = false, force = false } = {}): Promise<AccountsAnswer> {
  const plain = !fresh && !force;
  if (plain && inFlight) return inFlight;
  if (plain && stored && Date.now() - stored.at < ACCOUNTS_CACHE_MS) return Promise.resolve(stored.answer);
  const request = callBotsRoute("bots_accounts", fresh ? { fresh: true } : {}).then(
    (answer) => {
      if (inFlight === request) inFlight = null;
      const ok = answer !== null && typeof answer === "object" && Array.isArray(answer.providers);
      return keep(ok ? answer : { providers: [] });
    },
    () => {
      if (inFlight === request) inFlight = null;
      return keep(stored?.answer ?? { providers: [], error: true });
    },
  );
  inFlight = request;
  return request;
}

export function useAccounts() {
  const [answer, setAnswer] = useState<AccountsAnswer | null>(storedAccounts);
  useEffect(() => {
    subscribers.add(setAnswer);
    const load = () => void loadAccounts();
    load();
    const timer = setInterval(load, ACCOUNTS_REFRESH_MS);
    return () => {
      subscribers.delete(setAnswer);
      clearInterval(timer);
    };
  }, []);
  return { answer, reload: (options?: { fresh?: boolean; force?: boolean }) => loadAccounts(options) };
}

const PROVIDER_OF: Record<string, string> = { claude_code: "claude_code", codex: "codex", grok: "grok", grok_acp: "grok" };

export function providerFor(answer: AccountsAnswer | null, ai: string): Provider | undefined {
  const id = PROVIDER_OF[ai];
  return id ? answer?.providers.find((p) => p.provider === id) : undefined;
}

export function planLabel(answer: AccountsAnswer | null, ai: string, email?: string): string | undefined {
  const accounts = providerFor(answer, ai)?.accounts ?? [];
  const account = email
    ? accounts.find((a) => typeof a.email === "string" && a.email.toLowerCase() === email.toLowerCase())
    : accounts.length === 1 ? accounts[0] : undefined;
  return account?.plan || undefined;
}

const SIGNED_IN_PLAN = /signed in as (\S+) \((.+?) plan\)/;

/** A tool's status text with its plan name taken from the accounts answer. */
export function correctPlanLabel(text: string, ai: string, answer: AccountsAnswer | null): string {
  const m = SIGNED_IN_PLAN.exec(text);
  if (!m) return text;
  const plan = planLabel(answer, ai, m[1]);
  if (!plan || plan.toLowerCase() === m[2].toLowerCase()) return text;
  return text.replace(`(${m[2]} plan)`, `(${plan} plan)`);
}

export const usagePercent = (w: UsageWindow) => Math.round(Number(w.used_percent) || 0);
export const heldPercent = (w: UsageWindow) => Math.min(100, Math.max(0, usagePercent(w)));

export function usageLevel(percent: number): "full" | "high" | undefined {
  if (percent >= 90) return "full";
  if (percent >= 70) return "high";
  return undefined;
}

/** "resets now", "resets in 1h 30m", or "resets" with the day. */
export function resetText(resetsAt: unknown, now: number = Date.now()): string {
  if (typeof resetsAt !== "number" || !Number.isFinite(resetsAt)) return "";
  const left = resetsAt - now;
  if (left <= 60_000) return "resets now";
  if (left < 86_400_000) {
    const hours = Math.floor(left / 3_600_000);
    const minutes = Math.round((left - hours * 3_600_000) / 60_000);
    if (hours === 0) return `resets in ${minutes}m`;
    return minutes === 0 ? `resets in ${hours}h` : `resets in ${hours}h ${minutes}m`;
  }
  const day = new Date(resetsAt).toLocaleDateString(undefined, { weekday: "short", month: "short", day: "numeric" });
  return `resets ${day}`;
}

/** When a limited account comes back: the time today, else the weekday and the time. */
export function limitTime(until: number, now: number = Date.now()): string {
  const at = new Date(until);
  const time = at.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
  const today = new Date(now);
  const same = at.toDateString() === today.toDateString();
  return same ? time : `${at.toLocaleDateString(undefined, { weekday: "short" })} ${time}`;
}

/** "37% left", "limit, resets 5:00 PM", "at limit", or empty, for one account. */
export function accountUsageText(account: Account | null | undefined, now: number = Date.now()): string | undefined {
  if (!account) return undefined;
  if (typeof account.limited_until === "number" && account.limited_until > now)
    return `limit, resets ${formatRetryTime(account.limited_until, now)}`;
  const usage = account.usage;
  const windows = usage?.available === true && Array.isArray(usage.windows) ? usage.windows : [];
  const counted = windows.filter(
    (w) => !w.idle && w.id !== "extra_usage" && typeof w.used_percent === "number" && Number.isFinite(w.used_percent),
  );
  if (counted.length === 0) return "";
  const busiest = counted.reduce((a, b) => ((b.used_percent as number) > (a.used_percent as number) ? b : a));
  const used = busiest.used_percent as number;
  if (used >= 100) return busiest.resets_at ? `limit, resets ${formatRetryTime(busiest.resets_at, now)}` : "at limit";
  return `${Math.max(0, Math.round(100 - used))}% left`;
}
