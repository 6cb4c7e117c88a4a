export const migrations = [
  {
    id: 4,
    name: "cloud copy and devices",
    statements: () => [
      `CREATE TABLE cloud_state (
        user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
        mode TEXT NOT NULL DEFAULT 'cloud',
        seq BIGINT NOT NULL DEFAULT 0,
        last_sync_at BIGINT
      )`,
      `CREATE TABLE cloud_items (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        item_key TEXT NOT NULL,
        content TEXT NOT NULL,
        deleted INTEGER NOT NULL DEFAULT 0,
        version INTEGER NOT NULL,
        changed_at BIGINT NOT NULL,
        seq BIGINT NOT NULL,
        device_id TEXT NOT NULL,
        PRIMARY KEY (user_id, item_key)
      )`,
      "CREATE INDEX cloud_items_by_seq ON cloud_items (user_id, seq)",
      `CREATE TABLE devices (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        device_id TEXT NOT NULL,
        label TEXT NOT NULL,
        platform TEXT NOT NULL,
        choice TEXT,
        created_at BIGINT NOT NULL,
        last_seen_at BIGINT NOT NULL,
        last_sync_at BIGINT,
        PRIMARY KEY (user_id, device_id)
      )`,
    ],
  },
  {
    // The storage mode belongs to each computer, not to the user: one
    // computer keeping its memory to itself no longer stops the others.
    id: 14,
    name: "storage mode per device",
    statements: () => ["ALTER TABLE devices ADD COLUMN mode TEXT NOT NULL DEFAULT 'cloud'"],
  },
];
