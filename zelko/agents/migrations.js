// The agents tables: the agent keys (kept as digests, never as the keys), and
// the findings and items of the Claude setup that the user dismissed or pinned.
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
];
