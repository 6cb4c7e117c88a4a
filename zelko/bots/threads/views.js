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

// The bot's threads, newest first: one summary per thread.
export function threadSummaries(db, botId) {
  const runs = db.prepare("SELECT * FROM bot_runs WHERE bot_id = ? ORDER BY queued_at, rowid").all(botId);
  const pending = new Set(
    db.prepare("SELECT run_id FROM bot_approvals WHERE bot_id = ? AND status = 'pending'").pluck().all(botId),
  );
  const marks = marksOf(db, botId);
  const threads = new Map();
  for (const run of runs) {
    if (!threads.has(run.thread)) threads.set(run.thread, []);
    threads.get(run.thread).push(run);
  }
  const summaries = [];
  for (const [thread, list] of threads) {
    const ids = list.map((run) => run.id);
    const rows = db
      .prepare(
        `SELECT role, kind, text, data, created_at FROM bot_messages WHERE bot_id = ? AND run_id IN (${ids.map(() => "?").join(",")}) ORDER BY id`,
      )
      .all(botId, ...ids);
    if (!rows.some((row) => row.role === "user")) continue;
    const last = list.at(-1);
    let status = "done";
    if (list.some((run) => pending.has(run.id))) status = "needs";
    else if (list.some((run) => run.status === "live")) status = "live";
    else if (list.some((run) => run.status === "queued")) status = "queued";
    const named = newest(marks.names, ids);
    // A card's title names the tool call it asks about, never the thread.
    const given = rows.filter((row) => row.kind !== "approval").map((row) => parsed(row.data).title).find(Boolean);
    summaries.push({
      run: thread,
      runs: ids,
      status,
      end: status === "done" ? (END[last.status] ?? "ok") : null,
      unread: newest(marks.unread, ids) !== null,
      closed: (newest(marks.closed, ids)?.stamp ?? 0) > 0,
      title: (named?.value?.[0] || given) ?? threadTitle(rows.find((row) => row.role === "user").text),
      at: rows.at(-1).created_at,
      asked_by: list[0].asked_by ? (parsed(list[0].asked_by, null)?.bot_id ?? null) : null,
    });
  }
  return summaries.sort((a, b) => b.at - a.at);
}

export function threadsOverview(db, botIds, now = Date.now()) {
  return { bots: Object.fromEntries(botIds.map((id) => [id, threadSummaries(db, id)])), at: now };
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
