export const migrations = [
  {
    id: 2,
    name: "teams",
    statements: () => [
      `CREATE TABLE teams (
        id TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        created_by TEXT NOT NULL REFERENCES users(id),
        created_at BIGINT NOT NULL,
        join_generation INTEGER NOT NULL DEFAULT 1
      )`,
      `CREATE TABLE memberships (
        id TEXT PRIMARY KEY,
        team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        role TEXT NOT NULL,
        status TEXT NOT NULL DEFAULT 'active',
        sync_mode TEXT NOT NULL DEFAULT 'manual',
        joined_at BIGINT NOT NULL,
        UNIQUE (team_id, user_id)
      )`,
      "CREATE INDEX memberships_by_user ON memberships (user_id)",
      `CREATE TABLE invites (
        id TEXT PRIMARY KEY,
        team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
        email TEXT NOT NULL,
        role TEXT NOT NULL,
        code_hash TEXT NOT NULL UNIQUE,
        invited_by TEXT NOT NULL REFERENCES users(id),
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        state TEXT NOT NULL DEFAULT 'pending',
        answered_at BIGINT
      )`,
      "CREATE INDEX invites_by_email ON invites (email, state)",
      "CREATE INDEX invites_by_team ON invites (team_id, state)",
    ],
  },
];
