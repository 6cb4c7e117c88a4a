// The account subsystem's tables: its own audit log, the memories that the
// cloud copy knows by key, and what each company brain subscription brought.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE audit_events (
          id INTEGER PRIMARY KEY AUTOINCREMENT, ts INTEGER NOT NULL, action TEXT NOT NULL,
          category TEXT NOT NULL, severity TEXT NOT NULL, result TEXT NOT NULL,
          actor_type TEXT NOT NULL, actor_name TEXT NOT NULL, target_type TEXT, target_label TEXT,
          source TEXT NOT NULL, detail TEXT, synced_at INTEGER);
        CREATE INDEX audit_events_ts ON audit_events(ts);
        CREATE INDEX audit_events_unsynced ON audit_events(synced_at) WHERE synced_at IS NULL;

        CREATE TABLE cloud_sync_items (
          key TEXT PRIMARY KEY, memory_id INTEGER UNIQUE, version INTEGER NOT NULL,
          content TEXT NOT NULL);

        CREATE TABLE company_brain_subscriptions (
          brain_id TEXT PRIMARY KEY, url TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
          version INTEGER NOT NULL, subscribed_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
        CREATE TABLE company_brain_memories (
          brain_id TEXT NOT NULL, memory_id INTEGER NOT NULL, PRIMARY KEY (brain_id, memory_id));
        CREATE TABLE company_brains_published (
          name TEXT PRIMARY KEY, brain_id TEXT NOT NULL, version INTEGER NOT NULL);
      `);
    },
  },
];
