export const migrations = [
  {
    id: 17,
    name: "oauth",
    // Clients an AI app registered for itself; codes and access tokens are
    // kept only as their hashes.
    statements: () => [
      `CREATE TABLE oauth_clients (
        client_id TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        redirect_uris TEXT NOT NULL,
        created_at BIGINT NOT NULL
      )`,
      `CREATE TABLE oauth_codes (
        code_hash TEXT PRIMARY KEY,
        client_id TEXT NOT NULL,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        redirect_uri TEXT NOT NULL,
        code_challenge TEXT NOT NULL,
        scope TEXT NOT NULL,
        expires_at BIGINT NOT NULL,
        used_at BIGINT
      )`,
      `CREATE TABLE oauth_tokens (
        token_hash TEXT PRIMARY KEY,
        code_hash TEXT NOT NULL,
        client_id TEXT NOT NULL,
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        scope TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        revoked_at BIGINT
      )`,
      "CREATE INDEX oauth_tokens_by_code ON oauth_tokens (code_hash)",
      `CREATE TABLE cloud_mcp_policies (
        user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
        policy TEXT NOT NULL,
        updated_at BIGINT NOT NULL
      )`,
    ],
  },
];
