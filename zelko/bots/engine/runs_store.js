// The runs of a bot: each writes one reply into a thread. A thread is named
// by the run that started it; at most one run of a thread is live at a time,
// and the others wait in line ("queued") until it ends.
import { randomBytes } from "node:crypto";

export function newRunId() {
  return `run_${Date.now().toString(36)}_${randomBytes(4).toString("hex")}`;
}

export function getRun(db, id) {
  return typeof id === "string" ? (db.prepare("SELECT * FROM bot_runs WHERE id = ?").get(id) ?? null) : null;
}

export function insertRun(
  db,
  { id, botId, thread, status, askMessageId = null, skipApprovals = null },
  now = Date.now(),
) {
  db.prepare(
    "INSERT INTO bot_runs (id, bot_id, thread, status, ask_message_id, skip_approvals, queued_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
  ).run(id, botId, thread, status, askMessageId, skipApprovals === null ? null : skipApprovals ? 1 : 0, now);
  return getRun(db, id);
}

export function setRun(db, id, changes) {
  const keys = Object.keys(changes);
  db.prepare(`UPDATE bot_runs SET ${keys.map((k) => `${k} = ?`).join(", ")} WHERE id = ?`).run(
    ...keys.map((k) => changes[k]),
    id,
  );
}

export function busyRuns(db, botId) {
  return db.prepare("SELECT * FROM bot_runs WHERE bot_id = ? AND status = 'live' ORDER BY started_at, id").all(botId);
}

export function queuedRuns(db, botId) {
  return db
    .prepare("SELECT * FROM bot_runs WHERE bot_id = ? AND status = 'queued' ORDER BY queued_at, rowid")
    .all(botId);
}

export function liveRunOfThread(db, botId, thread) {
  return (
    db.prepare("SELECT * FROM bot_runs WHERE bot_id = ? AND thread = ? AND status = 'live'").get(botId, thread) ?? null
  );
}

export function nextQueuedOfThread(db, botId, thread) {
  return (
    db
      .prepare(
        "SELECT * FROM bot_runs WHERE bot_id = ? AND thread = ? AND status = 'queued' ORDER BY queued_at, rowid LIMIT 1",
      )
      .get(botId, thread) ?? null
  );
}

export function threadOfRun(db, botId, runId) {
  return db.prepare("SELECT thread FROM bot_runs WHERE bot_id = ? AND id = ?").pluck().get(botId, runId) ?? null;
}

export function runsOfThread(db, botId, thread) {
  return db
    .prepare("SELECT * FROM bot_runs WHERE bot_id = ? AND thread = ? ORDER BY queued_at, rowid")
    .all(botId, thread);
}
