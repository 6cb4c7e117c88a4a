export const migrations = [
  {
    id: 6,
    name: "audit log",
    statements: ({ serial }) => [
      `CREATE TABLE audit_events (
        id ${serial},
        ts BIGINT NOT NULL,
        action TEXT NOT NULL,
        category TEXT NOT NULL,
        severity TEXT NOT NULL,
        result TEXT NOT NULL,
        actor_type TEXT NOT NULL,
        actor_user_id TEXT,
        actor_name TEXT NOT NULL,
        team_id TEXT,
        target_type TEXT,
        target_label TEXT,
        source TEXT NOT NULL,
        detail TEXT NOT NULL,
        client_key TEXT
      )`,
      "CREATE INDEX audit_by_actor ON audit_events (actor_user_id, ts)",
      "CREATE INDEX audit_by_team ON audit_events (team_id, ts)",
      "CREATE UNIQUE INDEX audit_by_client_key ON audit_events (actor_user_id, client_key)",
    ],
  },
];
