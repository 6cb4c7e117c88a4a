// The agents tables: the agent keys (kept as digests, never as the keys), and
// the findings and items of the Claude setup that the user dismissed or pinned,
// and the memory changes AI apps suggested, waiting for the user's word.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`CREATE TABLE agent_keys (
        id TEXT PRIMARY KEY, name TEXT NOT NULL, client TEXT, secret_digest TEXT NOT NULL UNIQUE,
        created_at INTEGER NOT NULL, last_used_at INTEGER, revoked_at INTEGER);
        CREATE TABLE claude_marks (key TEXT NOT NULL, mark TEXT NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (key, mark))`);
    },
  },
  {
    version: 2,
    up(db) {
      db.exec(`CREATE TABLE memory_suggestions (
        id INTEGER PRIMARY KEY, action TEXT NOT NULL, memory_id INTEGER, text TEXT, kind TEXT,
        agent TEXT NOT NULL, created_at INTEGER NOT NULL, settled TEXT, settled_at INTEGER);
        CREATE INDEX memory_suggestions_open ON memory_suggestions(settled) WHERE settled IS NULL`);
    },
  },
];
