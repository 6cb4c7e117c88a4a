// Routes of routines: the list, save, pause, run now, move here, delete,
// their runs and what they cost.
import { engineOf } from "../engine/engine.js";
import { parsed } from "../json.js";
import { clockOf, deleteJob, jobRecord, moveJobHere, pauseJob, requireJob, saveJob } from "./routines.js";

const RUN_STATUS = { live: "running", pending: "queued" };

function runRecord(row) {
  const usage = row.usage ? parsed(row.usage, null) : null;
  return {
    id: row.id,
    kind: row.kind,
    job_id: row.job_id,
    bot_id: row.bot_id,
    status: RUN_STATUS[row.status] ?? row.status,
    created_at: row.queued_at,
    started_at: row.started_at,
    ended_at: row.ended_at,
    error_code: row.error_code ?? null,
    error_text: row.error_text ?? null,
    summary: row.summary || null,
    usage,
  };
}

function tokensOf(usage) {
  const counts = ["input_tokens", "output_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"]
    .map((key) => usage?.[key])
    .filter(Number.isFinite);
  return counts.length ? counts.reduce((a, b) => a + b, 0) : null;
}

function withScheduler(context, answer) {
  engineOf(context).scheduler.changed();
  return answer;
}

export const routes = {
  bots_jobs: (_params, { db }) => ({
    jobs: db.prepare("SELECT * FROM bot_jobs ORDER BY created_at").all().map(jobRecord),
  }),

  bots_job_save: (params, context) => withScheduler(context, { job: saveJob(context, params.job) }),

  bots_job_pause: (params, context) =>
    withScheduler(context, { job: pauseJob(context.db, params.id, params.paused === true, clockOf(context).now()) }),

  bots_job_run_now: (params, context) => {
    const row = requireJob(context.db, params.id);
    const run = engineOf(context).scheduler.runJob(row, clockOf(context).now());
    return { ok: true, run: run ? { id: run } : null, already_running: run === null };
  },

  bots_job_move_here: (params, context) => withScheduler(context, { job: moveJobHere(context, params.id) }),

  bots_job_delete: (params, context) => withScheduler(context, deleteJob(context.db, params.id)),

  bots_runs: (params, { db }) => {
    const limit = Number.isInteger(params.limit) && params.limit > 0 ? Math.min(params.limit, 500) : 50;
    const where = typeof params.job_id === "string" ? "r.job_id = ?" : "1 = 1";
    const args = typeof params.job_id === "string" ? [params.job_id] : [];
    return db
      .prepare(
        // A reply's whole record can be long: only its error and the start of its text are read.
        `SELECT r.*, substr(m.text, 1, 400) AS summary,
                CASE WHEN json_valid(m.data) THEN json_extract(m.data, '$.error.code') END AS error_code,
                CASE WHEN json_valid(m.data) THEN json_extract(m.data, '$.error.message') END AS error_text
         FROM bot_runs r
         LEFT JOIN bot_messages m ON m.id = r.reply_message_id
         WHERE ${where} ORDER BY r.queued_at DESC, r.rowid DESC LIMIT ?`,
      )
      .all(...args, limit)
      .map(runRecord);
  },

  bots_routine_costs: (params, context) => {
    const days = Number.isFinite(params.days) && params.days > 0 ? params.days : 7;
    const since = clockOf(context).now() - days * 86_400_000;
    const rows = context.db
      .prepare("SELECT job_id, usage, started_at, ended_at FROM bot_runs WHERE kind = 'job' AND queued_at >= ?")
      .all(since);
    const totals = { cost_usd: null, tokens: null, runs: 0 };
    const routines = {};
    for (const row of rows) {
      const usage = row.usage ? parsed(row.usage, null) : null;
      routines[row.job_id] ??= { cost_usd: null, tokens: null, runs: 0, avg_ms: null, max_ms: null, timed_runs: 0 };
      const entry = routines[row.job_id];
      const tokens = tokensOf(usage);
      for (const target of [entry, totals]) {
        target.runs += 1;
        if (Number.isFinite(usage?.cost_usd)) target.cost_usd = (target.cost_usd ?? 0) + usage.cost_usd;
        if (tokens !== null) target.tokens = (target.tokens ?? 0) + tokens;
      }
      if (row.started_at && row.ended_at) {
        const took = row.ended_at - row.started_at;
        entry.avg_ms = ((entry.avg_ms ?? 0) * entry.timed_runs + took) / (entry.timed_runs + 1);
        entry.timed_runs += 1;
        entry.max_ms = Math.max(entry.max_ms ?? 0, took);
      }
    }
    return { totals, routines };
  },
};
