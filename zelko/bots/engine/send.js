// bots_send: the user's message joins a thread and starts a run, waits in
// line behind the thread's live run, or steers that run (mode "steer").
// With rewind_from, the thread is cut back to that message first.
import { addMessage, getMessage } from "../threads/messages.js";
import { busyRuns, getRun, insertRun, liveRunOfThread, newRunId, runsOfThread, threadOfRun } from "./runs_store.js";
import { requireBot } from "../store.js";

function strings(value) {
  return Array.isArray(value) ? value.filter((item) => typeof item === "string" && item !== "") : [];
}

function targetThread(db, bot, { for_run: forRun, separate }) {
  if (typeof forRun === "string" && forRun !== "") return threadOfRun(db, bot.id, forRun) ?? forRun;
  if (separate === true) return null;
  return busyRuns(db, bot.id)[0]?.thread ?? null;
}

// Removes the edited message and what came after it in its thread.
function rewind(db, bot, messageId) {
  const target = getMessage(db, Number(messageId));
  if (!target || target.bot_id !== bot.id || target.role !== "user") throw new Error("rewind_target_not_found");
  const thread = threadOfRun(db, bot.id, target.run_id) ?? target.run_id;
  if (runsOfThread(db, bot.id, thread).some((run) => run.status === "live" || run.status === "queued"))
    throw new Error("thread_busy");
  db.transaction(() => {
    db.prepare(
      "DELETE FROM bot_messages WHERE bot_id = ? AND id >= ? AND run_id IN (SELECT id FROM bot_runs WHERE bot_id = ? AND thread = ?)",
    ).run(bot.id, target.id, bot.id, thread);
    db.prepare("DELETE FROM bot_approvals WHERE bot_id = ? AND message_id >= ? AND status <> 'pending'").run(
      bot.id,
      target.id,
    );
  })();
  return thread;
}

export function bots_send(params, context, engine) {
  const { db } = context;
  const bot = requireBot(db, params.id);
  const text = typeof params.text === "string" ? params.text.trim() : "";
  const attachments = strings(params.attachments);
  if (text === "" && attachments.length === 0) throw new Error("empty_message");
  const thread =
    params.rewind_from !== undefined && params.rewind_from !== null
      ? rewind(db, bot, params.rewind_from)
      : targetThread(db, bot, params);
  const live = thread ? liveRunOfThread(db, bot.id, thread) : null;
  const extra = {};
  if (attachments.length) extra.attachments = attachments;
  if (Array.isArray(params.context_threads) && params.context_threads.length)
    extra.context_threads = params.context_threads.slice(0, 3);

  if (live && params.mode === "steer" && engine.steer(live.id)) {
    const message = addMessage(db, {
      botId: bot.id,
      role: "user",
      text,
      runId: live.id,
      data: { ...extra, folded_into: live.id, run_id: live.id },
    });
    return { message, run: { id: live.id }, steered: true };
  }
  const runId = newRunId();
  const data = { ...extra, run_id: runId };
  if (thread && thread !== runId) data.for_run = thread;
  const message = addMessage(db, { botId: bot.id, role: "user", text, runId, data });
  const skip = typeof params.skip_approvals === "boolean" ? params.skip_approvals : null;
  insertRun(db, {
    id: runId,
    botId: bot.id,
    thread: thread ?? runId,
    status: live ? "queued" : "pending",
    askMessageId: message.id,
    skipApprovals: skip,
  });
  if (live) {
    engine.queue(runId);
    return { message, run: { id: runId }, queued: true, ...(params.mode === "steer" ? { steer_fallback: true } : {}) };
  }
  engine.start(runId);
  return { message, run: { id: runId, status: getRun(db, runId).status } };
}
