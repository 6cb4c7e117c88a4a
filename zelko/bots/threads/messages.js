// The messages of a bot's chat: the user's asks, the bot's replies and the
// cards (approvals, notes) a run adds, in one rising list per bot.
import { parsed } from "../json.js";

function record(row) {
  const message = {
    id: row.id,
    bot_id: row.bot_id,
    role: row.role,
    text: row.text,
    run_id: row.run_id ?? null,
    created_at: row.created_at,
    data: parsed(row.data),
  };
  if (row.kind) message.kind = row.kind;
  return message;
}

export function addMessage(db, { botId, role, kind = null, text = "", runId = null, data = {} }, now = Date.now()) {
  const { lastInsertRowid } = db
    .prepare(
      "INSERT INTO bot_messages (bot_id, role, kind, text, run_id, data, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
    )
    .run(botId, role, kind, text, runId, JSON.stringify(data), now);
  return getMessage(db, Number(lastInsertRowid));
}

export function getMessage(db, id) {
  const row = Number.isInteger(id) ? db.prepare("SELECT * FROM bot_messages WHERE id = ?").get(id) : undefined;
  return row ? record(row) : null;
}

// Changes text and merges `data` members (a member set to undefined is removed).
export function updateMessage(db, id, { text, data } = {}) {
  const message = getMessage(db, id);
  if (!message) return null;
  const merged = { ...message.data, ...(data ?? {}) };
  for (const key of Object.keys(merged)) if (merged[key] === undefined) delete merged[key];
  db.prepare("UPDATE bot_messages SET text = ?, data = ? WHERE id = ?").run(
    text ?? message.text,
    JSON.stringify(merged),
    id,
  );
  return getMessage(db, id);
}

// The latest `limit` messages of the bot, oldest first.
export function latestMessages(db, botId, limit = 120) {
  return db
    .prepare("SELECT * FROM (SELECT * FROM bot_messages WHERE bot_id = ? ORDER BY id DESC LIMIT ?) ORDER BY id")
    .all(botId, limit)
    .map(record);
}

export function messagesOfRuns(db, botId, runIds) {
  if (runIds.length === 0) return [];
  const marks = runIds.map(() => "?").join(", ");
  return db
    .prepare(`SELECT * FROM bot_messages WHERE bot_id = ? AND run_id IN (${marks}) ORDER BY id`)
    .all(botId, ...runIds)
    .map(record);
}

export function lastMessage(db, botId) {
  const row = db.prepare("SELECT * FROM bot_messages WHERE bot_id = ? ORDER BY id DESC LIMIT 1").get(botId);
  return row ? record(row) : null;
}

export function searchMessages(db, q, limit = 50) {
  return db
    .prepare("SELECT * FROM bot_messages WHERE instr(lower(text), ?) > 0 ORDER BY id DESC LIMIT ?")
    .all(q.toLowerCase(), limit)
    .map(record);
}

// The first thing the user asked in a thread, or null.
export function firstAskOfThread(db, botId, thread) {
  return (
    db
      .prepare(
        "SELECT m.text FROM bot_messages m JOIN bot_runs r ON r.id = m.run_id WHERE r.bot_id = ? AND r.thread = ? " +
          "AND m.role = 'user' ORDER BY m.id LIMIT 1",
      )
      .pluck()
      .get(botId, thread) ?? null
  );
}
