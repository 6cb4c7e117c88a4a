// What the page polls: the run state of a bot, the threads overview of all
// bots and the bot records of the list.
import { botAiFields } from "../models/ai_settings.js";
import { parsed } from "../json.js";
import { marksOf } from "./marks.js";
import { lastMessage } from "./messages.js";
import { allowedTools } from "../permissions.js";
import { busyRuns, queuedRuns } from "../engine/runs_store.js";
import { readInstructions } from "../store.js";
import { threadTitle } from "./title.js";

// User messages folded into a working run that its model has not read yet:
// it reads them when its current turn ends.
function followupsOf(db, run, seenUpTo) {
  return db
    .prepare(
      "SELECT id FROM bot_messages WHERE bot_id = ? AND run_id = ? AND role = 'user' AND id > ? " +
        "AND coalesce(json_extract(data, '$.cancelled'), 0) = 0 AND coalesce(json_extract(data, '$.dropped'), 0) = 0 ORDER BY id",
    )
    .pluck()
    .all(run.bot_id, run.id, Math.max(run.reply_message_id ?? Number.MAX_SAFE_INTEGER, seenUpTo(run.id) ?? 0));
}

// `seenUpTo` (run id) answers the newest message id the run has read.
export function runState(db, botId, seenUpTo = () => null) {
  const working = busyRuns(db, botId);
  const busy = working.map((run) => ({ run_id: run.id, started_at: run.started_at, followups: followupsOf(db, run, seenUpTo) }));
  // Runs another bot asked this one for, as the asker's thread shows them.
  const asks = [...working, ...queuedRuns(db, botId)]
    .filter((run) => run.asked_by)
    .map((run) => ({ run_id: run.id, status: run.status === "live" ? "running" : "queued", started_at: run.started_at }));
  const queued = queuedRuns(db, botId).map((run, i) => ({
    run_id: run.id,
    position: i + 1,
    message_id: run.ask_message_id,
  }));
  return { live: busy[0] ?? null, running: busy.slice(1), queued, asks, ...marksOf(db, botId) };
}

function newest(marks, runs) {
  let best = null;
  for (const run of runs) {
    const value = marks[run];
    const stamp = Array.isArray(value) ? value[1] : value;
    if (value !== undefined && (best === null || stamp > best.stamp)) best = { value, stamp };
  }
  return best;
}

const END = { error: "failed", stopped: "stopped", cancelled: "stopped", done: "ok" };
const SUMMARY_MARKS = ["names", "unread", "closed"];

// The overview answers, per bot, the threads a screen can show: those that
// work, wait in line or wait on the user, the newest unread ones and those of
// the latest messages; a bot with years of routine threads costs no more per
// poll than one with a week of them.
export const OVERVIEW_UNREAD = 30;
export const OVERVIEW_MESSAGES = 240;
export const OVERVIEW_NEWEST = 30;

// A list of ids as one parameter, for `IN (SELECT value FROM json_each(?))`.
const list = (ids) => JSON.stringify(ids);

function summaryMarks(db, botId, runIds) {
  const maps = Object.fromEntries(SUMMARY_MARKS.map((map) => [map, {}]));
  const rows = db
    .prepare(
      "SELECT run_id, map, value, stamp FROM bot_thread_marks WHERE bot_id = ? AND map IN ('names', 'unread', 'closed') " +
        "AND run_id IN (SELECT value FROM json_each(?))",
    )
    .all(botId, list(runIds));
  for (const row of rows) maps[row.map][row.run_id] = row.map === "names" ? [JSON.parse(row.value), row.stamp] : row.stamp;
  return maps;
}

// Per run of the list: its newest message, its first ask and its first
// message that carries a title, as message ids.
function messageIdsOfRuns(db, runIds) {
  const ids = new Map(runIds.map((id) => [id, { last: null, ask: null }]));
  const grouped = db
    .prepare(
      "SELECT run_id, max(id) AS last, min(CASE WHEN role = 'user' THEN id END) AS ask FROM bot_messages " +
        "WHERE run_id IN (SELECT value FROM json_each(?)) GROUP BY run_id",
    )
    .all(list(runIds));
  for (const row of grouped) Object.assign(ids.get(row.run_id), { last: row.last, ask: row.ask });
  return ids;
}

function earliest(a, b) {
  return a === null || (b !== null && b < a) ? b : a;
}

// The summaries of the bot's threads, newest first; of the threads named in
// `threads` only, when it is given.
export function threadSummaries(db, botId, threads = null) {
  const runs = threads
    ? db
        .prepare(
          "SELECT id, thread, status, asked_by FROM bot_runs WHERE bot_id = ? AND thread IN (SELECT value FROM json_each(?)) " +
            "ORDER BY queued_at, rowid",
        )
        .all(botId, list([...threads]))
    : db.prepare("SELECT id, thread, status, asked_by FROM bot_runs WHERE bot_id = ? ORDER BY queued_at, rowid").all(botId);
  const runIds = runs.map((run) => run.id);
  const pending = new Set(
    db.prepare("SELECT run_id FROM bot_approvals WHERE bot_id = ? AND status = 'pending'").pluck().all(botId),
  );
  const marks = summaryMarks(db, botId, runIds);
  const messages = messageIdsOfRuns(db, runIds);
  const byThread = new Map();
  for (const run of runs) {
    if (!byThread.has(run.thread)) byThread.set(run.thread, []);
    byThread.get(run.thread).push(run);
  }
  const asked = [];
  for (const [thread, group] of byThread) {
    let last = null;
    let ask = null;
    for (const run of group) {
      const ids = messages.get(run.id);
      if (ids.last !== null && (last === null || ids.last > last)) last = ids.last;
      ask = earliest(ask, ids.ask);
    }
    if (ask !== null) asked.push({ thread, group, last, ask });
  }
  const byId = (column, ids) =>
    new Map(
      db
        .prepare(`SELECT id, ${column} AS value FROM bot_messages WHERE id IN (SELECT value FROM json_each(?))`)
        .all(list(ids))
        .map((row) => [row.id, row.value]),
    );
  // Of the newest message only its time: a reply's text can be long.
  const times = byId("created_at", asked.map((t) => t.last));
  const asks = byId("text", asked.map((t) => t.ask));
  // A card's title names the tool call it asks about, never the thread.
  const titled = db
    .prepare(
      "SELECT run_id, id, json_extract(data, '$.title') AS title FROM bot_messages " +
        "WHERE run_id IN (SELECT value FROM json_each(?)) AND json_extract(data, '$.title') IS NOT NULL " +
        "AND (kind IS NULL OR kind != 'approval') ORDER BY id",
    )
    .all(list(runIds));
  const givenTitle = new Map();
  for (const row of titled) if (row.title && !givenTitle.has(row.run_id)) givenTitle.set(row.run_id, row);
  const summaries = asked.map(({ thread, group, last, ask }) => {
    const ids = group.map((run) => run.id);
    let status = "done";
    if (group.some((run) => pending.has(run.id))) status = "needs";
    else if (group.some((run) => run.status === "live")) status = "live";
    else if (group.some((run) => run.status === "queued")) status = "queued";
    const named = newest(marks.names, ids);
    const given = ids.map((id) => givenTitle.get(id)).filter(Boolean).sort((a, b) => a.id - b.id)[0]?.title;
    const first = group[0];
    return {
      run: thread,
      runs: ids,
      status,
      end: status === "done" ? (END[group.at(-1).status] ?? "ok") : null,
      unread: newest(marks.unread, ids) !== null,
      closed: (newest(marks.closed, ids)?.stamp ?? 0) > 0,
      title: (named?.value?.[0] || given) ?? threadTitle(asks.get(ask)),
      at: times.get(last),
      asked_by: first.asked_by ? (parsed(first.asked_by, null)?.bot_id ?? null) : null,
    };
  });
  return summaries.sort((a, b) => b.at - a.at);
}

// The threads of the bot that the overview answers.
function shownThreads(db, botId) {
  const shown = new Set();
  const add = (statement, ...args) => {
    for (const thread of db.prepare(statement).pluck().all(botId, ...args)) shown.add(thread);
  };
  add("SELECT thread FROM bot_runs WHERE bot_id = ? AND status IN ('live', 'queued')");
  add(
    "SELECT r.thread FROM bot_approvals a JOIN bot_runs r ON r.id = a.run_id WHERE a.bot_id = ? AND a.status = 'pending'",
  );
  add(
    "SELECT r.thread FROM bot_thread_marks k JOIN bot_runs r ON r.id = k.run_id " +
      "WHERE k.bot_id = ? AND k.map = 'unread' ORDER BY k.stamp DESC LIMIT ?",
    OVERVIEW_UNREAD,
  );
  add(
    "SELECT r.thread FROM (SELECT id, run_id FROM bot_messages WHERE bot_id = ? ORDER BY id DESC LIMIT ?) m " +
      "JOIN bot_runs r ON r.id = m.run_id GROUP BY r.thread ORDER BY max(m.id) DESC LIMIT ?",
    OVERVIEW_MESSAGES,
    OVERVIEW_NEWEST,
  );
  return shown;
}

export function threadsOverview(db, botIds, now = Date.now()) {
  return {
    bots: Object.fromEntries(botIds.map((id) => [id, threadSummaries(db, id, shownThreads(db, id))])),
    at: now,
  };
}

// The routine whose run the bot is working on, if any.
function activeJob(db, botId) {
  const run = busyRuns(db, botId).find((r) => r.kind === "job" && r.job_id);
  return run?.job_id ?? null;
}

export function botListRecord(db, bot) {
  const last = lastMessage(db, bot.id);
  const pending = db
    .prepare("SELECT count(*) FROM bot_approvals WHERE bot_id = ? AND status = 'pending'")
    .pluck()
    .get(bot.id);
  return {
    ...bot,
    ...botAiFields(db, bot.id),
    instructions: readInstructions(bot),
    permissions: { ...bot.permissions, allowed_tools: allowedTools(db, bot.id) },
    active_run_id: busyRuns(db, bot.id)[0]?.id ?? null,
    active_job_id: activeJob(db, bot.id),
    pending_approvals: pending,
    last_message: last ? { text: last.text.slice(0, 200), role: last.role, created_at: last.created_at } : null,
  };
}
