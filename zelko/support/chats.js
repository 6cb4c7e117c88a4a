// The stored conversations of the support assistant.
import { randomUUID } from "node:crypto";

export function findChat(db, id) {
  if (typeof id !== "string" || id === "") return null;
  const row = db.prepare("SELECT id, status, email, needs_email FROM support_chats WHERE id = ?").get(id);
  return row && { id: row.id, status: row.status, email: row.email, needsEmail: row.needs_email === 1 };
}

export function openChat(db, now) {
  const chat = { id: randomUUID(), status: "open", email: null, needsEmail: false };
  db.prepare("INSERT INTO support_chats (id, status, created_at, updated_at) VALUES (?, 'open', ?, ?)").run(chat.id, now, now);
  return chat;
}

export function saveChat(db, chat, now) {
  db.prepare("UPDATE support_chats SET status = ?, email = ?, needs_email = ?, updated_at = ? WHERE id = ?").run(
    chat.status, chat.email, chat.needsEmail ? 1 : 0, now, chat.id,
  );
}

export function addTurn(db, chatId, role, text, now) {
  db.prepare("INSERT INTO support_turns (chat_id, role, text, at) VALUES (?, ?, ?, ?)").run(chatId, role, text, now);
}

export function turnsOf(db, chatId) {
  return db.prepare("SELECT role, text FROM support_turns WHERE chat_id = ? ORDER BY id").all(chatId);
}
