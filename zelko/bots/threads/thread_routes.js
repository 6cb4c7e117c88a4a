// Routes of threads: the marks (close and reopen, rename, pin, unread,
// snooze, keep, skip approvals), the overview of every bot's threads,
// delete, the archive of closed threads, and search.
import { marksOf, runsParam, setMark } from "./marks.js";
import { deleteThreadRows } from "./retention.js";
import { messagesOfRuns, searchMessages } from "./messages.js";
import { runsOfThread, threadOfRun } from "../engine/runs_store.js";
import { listBotRows, requireBot } from "../store.js";
import { threadSummaries, threadsOverview } from "./views.js";

// A thread action names the bot and the runs of the thread.
function target(params, context) {
  return { bot: requireBot(context.db, params.id), runs: runsParam(params.runs) };
}

function markRoute(map, valueOf) {
  return (params, context) => {
    const { bot, runs } = target(params, context);
    return { stamp: setMark(context.db, bot.id, runs, map, valueOf(params)) };
  };
}

const onOff = (params) => (params.on === false ? null : true);

function matches(text, q) {
  return text.toLowerCase().includes(q.toLowerCase());
}

function query(params) {
  const q = typeof params.q === "string" ? params.q.trim() : "";
  return q.length >= 1 ? q : null;
}

export const routes = {
  bots_thread_pin: markRoute("pins", onOff),
  bots_thread_unread: markRoute("unread", onOff),
  bots_thread_keep: markRoute("keep", onOff),
  bots_thread_skip: markRoute("skips", (params) => params.on === true),
  bots_thread_rename: markRoute("names", (params) => {
    const title = typeof params.title === "string" ? params.title.replace(/\s+/g, " ").trim().slice(0, 80) : "";
    return title === "" ? null : title;
  }),
  bots_thread_snooze: markRoute("snooze", (params) =>
    params.on === false
      ? null
      : { until: Number.isFinite(params.until) ? params.until : 0, busy: params.busy === true || params.busy === 1 },
  ),
  bots_task_close: (params, context) => {
    const { bot, runs } = target(params, context);
    setMark(context.db, bot.id, runs, "unread", null);
    return { stamp: setMark(context.db, bot.id, runs, "closed", true) };
  },
  bots_task_reopen: markRoute("closed", () => null),

  bots_threads_overview: (_params, context) =>
    threadsOverview(
      context.db,
      listBotRows(context.db).map((bot) => bot.id),
    ),

  // Deletes the whole thread the run belongs to; a thread that works or
  // waits on the user stays, since stopping it here would lose its answer.
  bots_thread_delete: (params, context) => {
    const { db } = context;
    const bot = requireBot(db, params.id);
    if (typeof params.run !== "string" || params.run === "") throw new Error("run required");
    const runs = runsOfThread(db, bot.id, threadOfRun(db, bot.id, params.run) ?? params.run);
    if (runs.length === 0) throw new Error("thread_not_found");
    const ids = runs.map((run) => run.id);
    const list = ids.map(() => "?").join(", ");
    const waiting = db
      .prepare(`SELECT 1 FROM bot_approvals WHERE bot_id = ? AND status = 'pending' AND run_id IN (${list})`)
      .get(bot.id, ...ids);
    if (waiting || runs.some((run) => run.status === "live" || run.status === "queued")) throw new Error("thread_busy");
    return { deleted: deleteThreadRows(db, bot.id, ids) };
  },

  // Closed threads, and the finished ones that may have gone quiet: the
  // page decides which by its settle rule, which is the user's setting.
  // `held` is a pin, a keep or a snooze, which keep a thread from going quiet.
  bots_threads_archive: (params, context) => {
    const bots = typeof params.id === "string" ? [requireBot(context.db, params.id)] : listBotRows(context.db);
    const q = query(params);
    const threads = bots.flatMap((bot) => {
      const marks = marksOf(context.db, bot.id);
      const marked = (thread) => thread.runs.some((run) => run in marks.pins || run in marks.keep || run in marks.snooze);
      return threadSummaries(context.db, bot.id)
        .filter((thread) => (thread.closed || thread.status === "done") && (!q || matches(thread.title, q)))
        .map((thread) => ({ ...thread, held: marked(thread), bot_id: bot.id }));
    });
    return { threads: threads.sort((a, b) => b.at - a.at) };
  },

  bots_threads_search: (params, context) => {
    const q = query(params);
    if (!q) return { threads: [] };
    const threads = listBotRows(context.db).flatMap((bot) =>
      threadSummaries(context.db, bot.id)
        .filter((thread) => matches(thread.title, q))
        .map((thread) => ({ ...thread, bot_id: bot.id })),
    );
    return { threads: threads.slice(0, 50) };
  },

  bots_search: (params, context) => {
    const q = query(params);
    return { results: q ? searchMessages(context.db, q, 50).filter((m) => !m.kind) : [] };
  },

  // Threads to bring into a message: any bot's, by title.
  bots_threads_pick: (params, context) => {
    const q = query(params);
    const threads = listBotRows(context.db).flatMap((bot) =>
      threadSummaries(context.db, bot.id)
        .filter((thread) => !q || matches(thread.title, q))
        .map((thread) => ({
          bot_id: bot.id,
          run: thread.run,
          title: thread.title,
          bot_name: bot.name,
          own: bot.id === params.id,
          at: thread.at,
        })),
    );
    return { threads: threads.sort((a, b) => b.at - a.at).slice(0, 20) };
  },

  // The last lines of the thread a run belongs to, for a brought-in thread's chip.
  bots_thread_preview: (params, context) => {
    const { db } = context;
    const bot = requireBot(db, params.bot_id);
    if (typeof params.run !== "string" || params.run === "") throw new Error("run required");
    const thread = threadOfRun(db, bot.id, params.run) ?? params.run;
    const runs = runsOfThread(db, bot.id, thread).map((run) => run.id);
    const lines = messagesOfRuns(db, bot.id, runs.length ? runs : [params.run])
      .filter((m) => !m.kind && m.text)
      .slice(-6)
      .map((m) => ({ role: m.role, text: m.text.slice(0, 200) }));
    return { lines };
  },
};
