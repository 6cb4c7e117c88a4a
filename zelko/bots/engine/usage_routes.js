// bots_usage: tokens and cost of everything the bots ran on this computer,
// for today, 7 and 30 days, per day, per bot and per model, from what each
// run recorded when it ended.
import { parsed } from "../json.js";
import { clockOf, timeZoneOf } from "../routines/routines.js";

const DAY_MS = 86_400_000;
const TOP_BOTS = 8;
const TOKEN_KEYS = ["input_tokens", "output_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"];

// A formatter is slow to make and quick to use: one per time zone serves
// every run of an answer.
const dayFormats = new Map();
function dayKey(ms, timeZone) {
  const key = timeZone ?? "";
  if (!dayFormats.has(key))
    dayFormats.set(key, new Intl.DateTimeFormat("en-CA", { timeZone, year: "numeric", month: "2-digit", day: "2-digit" }));
  return dayFormats.get(key).format(ms);
}

function tokensOf(usage) {
  const counts = TOKEN_KEYS.map((key) => usage?.[key]).filter(Number.isFinite);
  return counts.length ? counts.reduce((a, b) => a + b, 0) : null;
}

function emptyTotal() {
  return { tokens: 0, cost_usd: null, est: {}, runs: 0, tracked: 0 };
}

function add(total, run) {
  total.runs += 1;
  if (run.tokens === null) return;
  total.tracked += 1;
  total.tokens += run.tokens;
  if (Number.isFinite(run.usage.cost_usd)) total.cost_usd = (total.cost_usd ?? 0) + run.usage.cost_usd;
  for (const [currency, amount] of Object.entries(run.usage.est ?? {}))
    if (Number.isFinite(amount)) total.est[currency] = (total.est[currency] ?? 0) + amount;
}

const weight = (entry) => [entry.cost_usd ?? 0, entry.tokens, entry.runs];
function heavierFirst(a, b) {
  const [x, y] = [weight(a), weight(b)];
  return y[0] - x[0] || y[1] - x[1] || y[2] - x[2];
}

export function bots_usage(params, context) {
  const { db } = context;
  const now = clockOf(context).now();
  const timeZone = timeZoneOf(db);
  const days = Array.from({ length: 30 }, (_, i) => dayKey(now - (29 - i) * DAY_MS, timeZone));
  const last7 = new Set(days.slice(-7));
  const botFilter = typeof params?.bot_id === "string" ? params.bot_id : null;
  const rows = db
    .prepare(
      `SELECT r.bot_id, r.usage, COALESCE(r.ended_at, r.started_at, r.queued_at) AS at, b.name
       FROM bot_runs r LEFT JOIN bots b ON b.id = r.bot_id
       WHERE r.status NOT IN ('queued', 'live', 'cancelled') AND COALESCE(r.ended_at, r.started_at, r.queued_at) >= ?
       ${botFilter ? "AND r.bot_id = ?" : ""}`,
    )
    .all(now - 31 * DAY_MS, ...(botFilter ? [botFilter] : []));

  const windows = { today: emptyTotal(), d7: emptyTotal(), d30: emptyTotal() };
  const byDay = new Map(days.map((day) => [day, { day, tokens: 0, cost_usd: null }]));
  const byBot = new Map();
  const byModel = new Map();
  for (const row of rows) {
    const day = dayKey(row.at, timeZone);
    if (!byDay.has(day)) continue;
    const usage = row.usage ? parsed(row.usage, {}) : {};
    const run = { usage, tokens: tokensOf(usage) };
    add(windows.d30, run);
    if (last7.has(day)) add(windows.d7, run);
    if (day === days.at(-1)) add(windows.today, run);
    const daily = byDay.get(day);
    daily.tokens += run.tokens ?? 0;
    if (Number.isFinite(usage.cost_usd)) daily.cost_usd = (daily.cost_usd ?? 0) + usage.cost_usd;

    if (!byBot.has(row.bot_id)) byBot.set(row.bot_id, { id: row.bot_id, name: row.name ?? null, ...emptyTotal() });
    add(byBot.get(row.bot_id), run);
    const ai = usage.ai ?? "open_model";
    const id = usage.model ?? "unknown";
    const key = `${ai}\u0000${id}`;
    if (!byModel.has(key)) byModel.set(key, { id, ai, ...emptyTotal() });
    add(byModel.get(key), run);
  }
  const bots = [...byBot.values()].sort(heavierFirst);
  return {
    windows,
    by_day: [...byDay.values()],
    by_bot: bots.slice(0, TOP_BOTS),
    more_bots: Math.max(0, bots.length - TOP_BOTS),
    by_model: [...byModel.values()].sort(heavierFirst),
  };
}

export const routes = { bots_usage };
