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
  {
    id: 15,
    name: "sharing_versions",
    // Each change to a team's pushes takes the team's next version, so a
    // device that holds version N asks only for what changed after it; a
    // removal leaves a row behind for the devices that still hold it.
    statements: () => [
      `CREATE TABLE share_versions (
        team_id TEXT PRIMARY KEY REFERENCES teams(id) ON DELETE CASCADE,
        version BIGINT NOT NULL
      )`,
      "ALTER TABLE pushes ADD COLUMN seq BIGINT NOT NULL DEFAULT 0",
      "ALTER TABLE push_items ADD COLUMN seq BIGINT NOT NULL DEFAULT 0",
      "CREATE INDEX push_items_by_seq ON push_items (push_id, seq)",
      `CREATE TABLE push_removals (
        team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
        push_id TEXT NOT NULL,
        item_key TEXT NOT NULL,
        seq BIGINT NOT NULL,
        PRIMARY KEY (team_id, push_id, item_key)
      )`,
      "CREATE INDEX push_removals_by_seq ON push_removals (team_id, seq)",
    ],
  },
];
