// What team sharing put on this machine (so that only those files are ever
// updated or taken off again), and which command lines the user was shown
// before an MCP server or command from a teammate could be added.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE team_installs (
          push_id TEXT NOT NULL, item_key TEXT NOT NULL, item_type TEXT NOT NULL, name TEXT NOT NULL,
          version INTEGER NOT NULL, place TEXT NOT NULL, memory_ids TEXT, installed_at INTEGER NOT NULL,
          PRIMARY KEY (push_id, item_key));
        CREATE TABLE team_reviews (
          push_id TEXT NOT NULL, item_key TEXT NOT NULL, version INTEGER NOT NULL, command_line TEXT NOT NULL,
          shown_at INTEGER NOT NULL, PRIMARY KEY (push_id, item_key, version));
      `);
    },
  },
  {
    // Each install names the team it came from, so leaving the team, being
    // removed from it or its deletion takes its items off this machine.
    version: 2,
    up(db) {
      db.exec("ALTER TABLE team_installs ADD COLUMN team_id TEXT");
    },
  },
];
