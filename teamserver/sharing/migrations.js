export const migrations = [
  {
    id: 3,
    name: "sharing",
    statements: () => [
      `CREATE TABLE pushes (
        id TEXT PRIMARY KEY,
        team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
        owner_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        name TEXT NOT NULL DEFAULT '',
        note TEXT NOT NULL DEFAULT '',
        pinned INTEGER NOT NULL DEFAULT 0,
        selection TEXT NOT NULL DEFAULT 'null',
        created_at BIGINT NOT NULL,
        updated_at BIGINT NOT NULL,
        UNIQUE (team_id, owner_user_id)
      )`,
      `CREATE TABLE push_items (
        push_id TEXT NOT NULL REFERENCES pushes(id) ON DELETE CASCADE,
        item_key TEXT NOT NULL,
        item_type TEXT NOT NULL,
        name TEXT NOT NULL,
        version INTEGER NOT NULL,
        content TEXT NOT NULL,
        updated_at BIGINT NOT NULL,
        PRIMARY KEY (push_id, item_key)
      )`,
      `CREATE TABLE installs (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        device_id TEXT NOT NULL,
        push_id TEXT NOT NULL,
        item_key TEXT NOT NULL,
        version INTEGER NOT NULL,
        installed_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, device_id, push_id, item_key),
        FOREIGN KEY (push_id, item_key) REFERENCES push_items(push_id, item_key) ON DELETE CASCADE
      )`,
    ],
  },
];
