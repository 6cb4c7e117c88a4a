export const migrations = [
  {
    id: 1,
    name: "accounts",
    statements: () => [
      `CREATE TABLE users (
        id TEXT PRIMARY KEY,
        email TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL DEFAULT '',
        password_hash TEXT,
        email_verified INTEGER NOT NULL DEFAULT 0,
        google_subject TEXT,
        active_team_id TEXT,
        created_at BIGINT NOT NULL
      )`,
      `CREATE TABLE sessions (
        id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        token_hash TEXT NOT NULL UNIQUE,
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        revoked_at BIGINT
      )`,
      `CREATE TABLE email_codes (
        id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        code_hash TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        used_at BIGINT
      )`,
      "CREATE INDEX email_codes_by_user ON email_codes (user_id, created_at)",
      `CREATE TABLE rate_events (
        kind TEXT NOT NULL,
        subject TEXT NOT NULL,
        at BIGINT NOT NULL
      )`,
      "CREATE INDEX rate_events_by_subject ON rate_events (kind, subject, at)",
    ],
  },
  {
    // A sign-up waits here, password and all, until its address is proven;
    // sessions that an unproven account held before this step end with it.
    id: 12,
    name: "accounts_pending_signup",
    statements: () => [
      "ALTER TABLE users ADD COLUMN pending_signup TEXT",
      "UPDATE sessions SET revoked_at = created_at WHERE revoked_at IS NULL AND user_id IN (SELECT id FROM users WHERE email_verified = 0)",
    ],
  },
];
