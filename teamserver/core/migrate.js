// Numbered migrations of every module, applied once each, in order, each in
// its own transaction and recorded in schema_migrations. A table change is a
// new migration, never an edit of an old one. On PostgreSQL an advisory lock
// keeps two servers starting at once from applying the same step twice.
import { dialect } from "./db.js";

const MIGRATION_LOCK = 74017;

export async function migrate(db, migrations) {
  await db.exec(
    "CREATE TABLE IF NOT EXISTS schema_migrations (id INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)",
  );
  const types = dialect(db.engine);
  const ordered = [...migrations].sort((a, b) => a.id - b.id);
  const applied = [];
  for (const migration of ordered) {
    const done = await db.transaction(async (tx) => {
      if (tx.engine === "postgres") await tx.exec(`SELECT pg_advisory_xact_lock(${MIGRATION_LOCK})`);
      if (await tx.get("SELECT id FROM schema_migrations WHERE id = ?", [migration.id])) return false;
      for (const statement of migration.statements(types)) await tx.exec(statement);
      await tx.run("INSERT INTO schema_migrations (id, name, applied_at) VALUES (?, ?, ?)", [
        migration.id,
        migration.name,
        Date.now(),
      ]);
      return true;
    });
    if (done) applied.push(migration.id);
  }
  return applied;
}
