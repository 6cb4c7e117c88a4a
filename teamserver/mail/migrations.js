export const migrations = [
  {
    id: 11,
    name: "forwarding mail",
    statements: () => [
      `CREATE TABLE mail_addresses (
        user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
        local_part TEXT NOT NULL UNIQUE,
        public_key TEXT NOT NULL,
        key_id TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        forwarding_active INTEGER NOT NULL DEFAULT 0,
        confirmation TEXT
      )`,
      `CREATE TABLE mail_held (
        id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        key_id TEXT NOT NULL,
        received_at BIGINT NOT NULL,
        sealed TEXT NOT NULL
      )`,
      "CREATE INDEX mail_held_by_user ON mail_held (user_id, received_at)",
    ],
  },
];
