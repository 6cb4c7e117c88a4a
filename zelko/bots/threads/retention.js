// How long the bots' chats are kept. Open and quiet threads stay as long as
// their bot does; a thread the user closed and left closed for
// CLOSED_KEEP_DAYS goes whole, as a delete from the archive would remove it;
// and rows whose bot is gone (left by an older version) go too.
import { marksOf } from "./marks.js";

export const CLOSED_KEEP_DAYS = 90;
const DAY_MS = 24 * 60 * 60 * 1000;
const THREAD_TABLES = ["bot_messages", "bot_approvals", "bot_thread_marks"];
const BOT_TABLES = ["bot_messages", "bot_runs", "bot_approvals", "bot_thread_marks", "bot_file_changes", "bot_content_sets"];

// Removes the rows of a thread's runs; answers how many messages went.
export function deleteThreadRows(db, botId, ids) {
  const list = ids.map(() => "?").join(", ");
  let deleted = 0;
  db.transaction(() => {
    for (const table of THREAD_TABLES) {
      const changes = db.prepare(`DELETE FROM ${table} WHERE bot_id = ? AND run_id IN (${list})`).run(botId, ...ids).changes;
      if (table === "bot_messages") deleted = changes;
    }
    db.prepare(`DELETE FROM bot_runs WHERE bot_id = ? AND id IN (${list})`).run(botId, ...ids);
  })();
  return deleted;
}

// Answers { threads, messages } removed.
export function pruneBotHistory(db, now = Date.now()) {
  const removed = { threads: 0, messages: 0 };
  for (const table of BOT_TABLES)
    db.prepare(`DELETE FROM ${table} WHERE bot_id NOT IN (SELECT id FROM bots)`).run();
  for (const table of ["bot_content_posts", "bot_content_checks"])
    db.prepare(`DELETE FROM ${table} WHERE set_id NOT IN (SELECT id FROM bot_content_sets)`).run();
  const before = now - CLOSED_KEEP_DAYS * DAY_MS;
  for (const botId of db.prepare("SELECT id FROM bots").pluck().all()) {
    const closed = marksOf(db, botId).closed;
    const threads = new Map();
    for (const run of db.prepare("SELECT id, thread, status FROM bot_runs WHERE bot_id = ?").all(botId)) {
      if (!threads.has(run.thread)) threads.set(run.thread, []);
      threads.get(run.thread).push(run);
    }
    for (const runs of threads.values()) {
      const ids = runs.map((run) => run.id);
      const closedAt = Math.max(0, ...ids.map((id) => closed[id] ?? 0));
      if (closedAt === 0 || runs.some((run) => run.status === "live" || run.status === "queued")) continue;
      const list = ids.map(() => "?").join(", ");
      const last = db.prepare(`SELECT max(created_at) FROM bot_messages WHERE bot_id = ? AND run_id IN (${list})`).pluck().get(botId, ...ids) ?? 0;
      const pending = db.prepare(`SELECT 1 FROM bot_approvals WHERE bot_id = ? AND status = 'pending' AND run_id IN (${list})`).get(botId, ...ids);
      if (closedAt > before || last > closedAt || pending) continue;
      removed.messages += deleteThreadRows(db, botId, ids);
      removed.threads += 1;
    }
  }
  return removed;
}
