// One data layer, two engines: SQLite in a file by default, PostgreSQL when
// the connection setting names a postgres:// address. Both answer the same
// calls (all, get, run, exec, transaction, close) with the same row shapes.
import { openSqlite } from "./db_sqlite.js";
import { openPostgres } from "./db_postgres.js";

export function openDatabase(database) {
  if (/^postgres(ql)?:\/\//.test(database)) return openPostgres(database);
  return openSqlite(database);
}

// The column types that differ between the engines, for migrations.
export function dialect(engine) {
  return engine === "postgres"
    ? { serial: "BIGSERIAL PRIMARY KEY", blob: "BYTEA" }
    : { serial: "INTEGER PRIMARY KEY AUTOINCREMENT", blob: "BLOB" };
}
