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
  {
    // The cloud copy's bookkeeping belongs to one account on one team server:
    // each item and each cursor now names its (team server, user), so signing
    // in as someone else starts fresh and signing back in resumes. Rows made
    // before belong to the account signed in now, if any.
    version: 2,
    up(db) {
      const session = db.prepare("SELECT value FROM settings WHERE key = 'account.session'").pluck().get();
      const kept = session ? JSON.parse(session) : null;
      const scope = kept?.baseUrl && kept.user?.id ? `${kept.baseUrl} ${kept.user.id}` : "";
      db.exec(`
        CREATE TABLE cloud_sync_items_new (
          scope TEXT NOT NULL, key TEXT NOT NULL, memory_id INTEGER, version INTEGER NOT NULL,
          content TEXT NOT NULL, PRIMARY KEY (scope, key), UNIQUE (scope, memory_id));
      `);
      db.prepare(
        "INSERT INTO cloud_sync_items_new (scope, key, memory_id, version, content) SELECT ?, key, memory_id, version, content FROM cloud_sync_items",
      ).run(scope);
      db.exec("DROP TABLE cloud_sync_items; ALTER TABLE cloud_sync_items_new RENAME TO cloud_sync_items;");
      const cursor = db.prepare("SELECT value FROM settings WHERE key = 'account.syncCursor'").pluck().get();
      const state = db.prepare("SELECT value FROM settings WHERE key = 'account.syncState'").pluck().get();
      if (scope && (cursor !== undefined || state !== undefined)) {
        const moved = { ...(state ? JSON.parse(state) : {}), cursor: cursor ? JSON.parse(cursor) : 0 };
        db.prepare("INSERT OR REPLACE INTO settings (key, value) VALUES ('account.cloudSync', ?)").run(JSON.stringify({ [scope]: moved }));
      }
      db.exec("DELETE FROM settings WHERE key IN ('account.syncCursor', 'account.syncState')");
    },
  },
];
