// The support assistant's conversations: each chat with its state and the
// address a person replies to, and its turns in order.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE support_chats (
          id TEXT PRIMARY KEY, status TEXT NOT NULL, email TEXT, needs_email INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
        CREATE TABLE support_turns (
          id INTEGER PRIMARY KEY AUTOINCREMENT, chat_id TEXT NOT NULL REFERENCES support_chats(id) ON DELETE CASCADE,
          role TEXT NOT NULL, text TEXT NOT NULL, at INTEGER NOT NULL);
        CREATE INDEX support_turns_chat ON support_turns(chat_id, id);
      `);
    },
  },
];
