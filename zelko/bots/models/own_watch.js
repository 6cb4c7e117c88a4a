// Keeps each own model to its two settings that act over time: "keep awake
// in work hours" holds one worker on its endpoint from 9am to 6pm on
// weekdays (the user's time zone) and lets it go after, so it sleeps after
// its idle time again; the monthly limit, judged against what RunPod's
// billing says the endpoint cost this month, stops the endpoint (no worker
// may start) until the month turns or the limit is raised.
import { requestJson, withoutKey } from "../../models/http.js";
import { clockOf, timeZoneOf } from "../routines/routines.js";
import { ownConfigs, putConfig, saveEndpoint } from "./own_gpu.js";

export const RUNPOD_REST = "https://rest.runpod.io/v1";
const BILLING_TIMEOUT_MS = 10_000;
// RunPod's billing updates about once an hour; the page's polls within this
// time reuse the last read, and a view asked for fresh reads it again.
export const SPEND_HELD_MS = 5 * 60_000;
export const WATCH_EVERY_MS = 5 * 60_000;
export const NEAR_CAP = 0.8;
const WORK_DAYS = new Set(["Mon", "Tue", "Wed", "Thu", "Fri"]);
const WORK_FROM_HOUR = 9;
const WORK_TO_HOUR = 18;

const held = new WeakMap();

export function restAddress(context) {
  const env = context.env ?? process.env;
  return env.TAVRO_RUNPOD_REST || RUNPOD_REST;
}

export function inWorkHours(now, timeZone) {
  const parts = new Intl.DateTimeFormat("en-US", { timeZone, weekday: "short", hour: "numeric", hourCycle: "h23" }).formatToParts(new Date(now));
  const weekday = parts.find((p) => p.type === "weekday")?.value;
  const hour = Number(parts.find((p) => p.type === "hour")?.value);
  return WORK_DAYS.has(weekday) && hour >= WORK_FROM_HOUR && hour < WORK_TO_HOUR;
}

export function dayOf(now, timeZone) {
  return new Intl.DateTimeFormat("en-CA", { timeZone, year: "numeric", month: "2-digit", day: "2-digit" }).format(new Date(now));
}

// RunPod bills by the UTC month.
export function monthOf(now) {
  const date = new Date(now);
  return `${date.getUTCFullYear()}-${String(date.getUTCMonth() + 1).padStart(2, "0")}`;
}

const failure = (message) => ({ ok: false, error: { code: "failed", message, hint: "Try again in a minute." } });

// { ok, month, byEndpoint: Map of endpoint id to dollars this month } from
// RunPod's serverless billing, one month bucket per endpoint.
export async function monthSpend(context, key, now) {
  const month = monthOf(now);
  const query = new URLSearchParams({ bucketSize: "month", grouping: "endpointId", startTime: `${month}-01T00:00:00Z` });
  let answer;
  try {
    answer = await requestJson(`${restAddress(context)}/billing/endpoints?${query}`, {
      headers: { Authorization: `Bearer ${key}` },
      timeoutMs: BILLING_TIMEOUT_MS,
      name: "RunPod",
    });
  } catch {
    return failure("RunPod's billing isn't answering.");
  }
  if (!answer.ok || !Array.isArray(answer.reply)) {
    const detail = typeof answer.reply?.error === "string" ? withoutKey(answer.reply.error, key) : `status ${answer.status}`;
    return failure(`RunPod's billing answered with an error: ${detail}.`);
  }
  const byEndpoint = new Map();
  for (const row of answer.reply) {
    const amount = Number(row?.amount);
    if (typeof row?.endpointId !== "string" || !Number.isFinite(amount)) continue;
    // A bucket of an earlier month is not this month's spend.
    if (typeof row.time === "string" && monthOf(Date.parse(row.time)) !== month) continue;
    byEndpoint.set(row.endpointId, (byEndpoint.get(row.endpointId) ?? 0) + amount);
  }
  return { ok: true, month, byEndpoint };
}

async function heldSpend(context, key, now, fresh) {
  const last = held.get(context);
  if (!fresh && last?.key === key && now - last.at < SPEND_HELD_MS && last.spend.month === monthOf(now)) return last.spend;
  const spend = await monthSpend(context, key, now);
  if (spend.ok) held.set(context, { key, at: now, spend });
  return spend;
}

const round = (dollars) => Math.round(dollars * 100) / 100;

// What the endpoint should be, from the record, the spend and the clock:
// stopped at the limit, held awake in work hours (unless put to sleep by
// hand today), held for its sleep time after a wake by hand, or let go so
// it sleeps after its idle time.
function wanted(config, spent, { now, workHours, today }) {
  const capped = config.cap_usd > 0 && spent !== null && spent >= config.cap_usd;
  // With the spend unknown the last judgement stands.
  if (capped || (spent === null && config.status === "limit")) return { status: "limit", kept: false };
  if (config.keep_awake && workHours && config.slept_on !== today) return { status: "awake", kept: true };
  const wokenFor = typeof config.woken_at === "number" && now - config.woken_at < (config.sleep_min ?? 15) * 60_000;
  if (config.status === "awake" && wokenFor) return null;
  // Also a model an older start left holding its worker is let go.
  if (config.kept_awake || config.status === "limit" || config.status === "awake") return { status: "asleep", kept: false };
  return null;
}

const looking = new WeakMap();

// Brings every ready model to what its settings ask now. Answers the month
// for the view: { month: { total, caps } | null, error? }. A look asked for
// while one runs waits for it and then looks again, so the view's polls
// and the timer never change an endpoint twice at once.
export async function watchOwnModels(context, key, options = {}) {
  const before = looking.get(context) ?? Promise.resolve();
  const mine = before.catch(() => {}).then(() => watchOnce(context, key, options));
  looking.set(context, mine);
  try {
    return await mine;
  } finally {
    if (looking.get(context) === mine) looking.delete(context);
  }
}

async function watchOnce(context, key, { fresh = false }) {
  const now = clockOf(context).now();
  const configs = ownConfigs(context.db).filter((c) => c.state === "ready" && c.endpoint_id);
  if (configs.length === 0) return { month: null };
  const spend = await heldSpend(context, key, now, fresh);
  const timeZone = timeZoneOf(context.db);
  const clock = { now, workHours: inWorkHours(now, timeZone), today: dayOf(now, timeZone) };
  let total = 0;
  for (const config of configs) {
    const spent = spend.ok ? round(spend.byEndpoint.get(config.endpoint_id) ?? 0) : null;
    if (spent !== null) total += spent;
    const want = wanted(config, spent, clock);
    const stale = spent === null && config.month_of !== monthOf(now);
    let next = spent === null ? (stale ? { ...config, month: undefined, near_cap: false } : config) : {
      ...config,
      month: { total: spent, awake: spent },
      month_of: spend.month,
      near_cap: config.cap_usd > 0 && spent >= config.cap_usd * NEAR_CAP,
    };
    if (want && (want.status !== config.status || want.kept !== Boolean(config.kept_awake))) {
      const saved = await saveEndpoint(context, key, { ...next, status: want.status }, { awake: want.status === "awake" });
      if (saved.ok) next = { ...next, status: want.status, kept_awake: want.kept };
      else context.log?.(`own model ${config.id} could not be changed on RunPod: ${saved.error.message}`);
    }
    // A route may have renamed, changed or removed the model while RunPod
    // was asked: only the members the watch keeps go onto what is stored now.
    const current = ownConfigs(context.db).find((c) => c.id === config.id);
    if (current) {
      const { month, month_of, near_cap, status, kept_awake } = next;
      putConfig(context.db, { ...current, month, month_of, near_cap, status, kept_awake });
    }
  }
  const caps = configs.reduce((sum, c) => sum + (c.cap_usd > 0 ? c.cap_usd : 0), 0);
  return spend.ok ? { month: { total: round(total), caps } } : { month: null, error: spend.error };
}

// Work hours begin and end, and a month's spend grows, while no screen is
// open: the server looks every few minutes. A look that fails is logged and
// the next one tries again.
export function keepOwnModelsWatched(context, runpodKey) {
  const look = async () => {
    try {
      if (!ownConfigs(context.db).some((c) => c.state === "ready" && c.endpoint_id)) return;
      const key = await runpodKey(context);
      if (key) await watchOwnModels(context, key);
    } catch (error) {
      context.log?.(`own models could not be kept to their work hours and limits: ${error?.message ?? error}`);
    }
  };
  const timer = setInterval(look, WATCH_EVERY_MS);
  timer.unref();
  return timer;
}
