// The SQLite engine behind the data layer. better-sqlite3 is synchronous, so
// a transaction that awaits between its statements would let another
// request's statements into it: every write goes through a queue on the
// writing connection, and a transaction holds the queue from BEGIN to COMMIT.
// A read outside a transaction goes to a second, read-only connection at
// once: in WAL mode it sees every committed write, and it need not wait for
// a transaction that is still open.
import Database from "better-sqlite3";

function queue() {
  let tail = Promise.resolve();
  return (work) => {
    const run = tail.then(work);
    tail = run.catch(() => {});
    return run;
  };
}

function statements(connection) {
  const cache = new Map();
  const prepare = (sql) => {
    let statement = cache.get(sql);
    if (!statement) {
      statement = connection.prepare(sql);
      cache.set(sql, statement);
    }
    return statement;
  };
  return {
    prepare,
    all: async (sql, params = []) => prepare(sql).all(...params),
    get: async (sql, params = []) => prepare(sql).get(...params),
    run: async (sql, params = []) => ({ changes: prepare(sql).run(...params).changes }),
    exec: async (sql) => {
      connection.exec(sql);
    },
  };
}

export function openSqlite(path) {
  const connection = new Database(path);
  connection.pragma("journal_mode = WAL");
  connection.pragma("foreign_keys = ON");
  connection.pragma("busy_timeout = 5000");
  const inner = statements(connection);
  const inTurn = queue();
  const reader = path === ":memory:" || path === "" ? null : new Database(path, { readonly: true });
  reader?.pragma("busy_timeout = 5000");
  const read = reader ? statements(reader) : null;
  // A statement that writes (an UPDATE … RETURNING asked for its row) takes
  // its turn on the writing connection.
  const readsOnly = (sql) => read !== null && read.prepare(sql).readonly;
  const db = {
    engine: "sqlite",
    all: async (sql, params) => (readsOnly(sql) ? read.all(sql, params) : inTurn(() => inner.all(sql, params))),
    get: async (sql, params) => (readsOnly(sql) ? read.get(sql, params) : inTurn(() => inner.get(sql, params))),
    run: (sql, params) => inTurn(() => inner.run(sql, params)),
    exec: (sql) => inTurn(() => inner.exec(sql)),
    transaction: (work) =>
      inTurn(async () => {
        connection.exec("BEGIN IMMEDIATE");
        try {
          const result = await work({ engine: "sqlite", ...inner });
          connection.exec("COMMIT");
          return result;
        } catch (error) {
          connection.exec("ROLLBACK");
          throw error;
        }
      }),
    close: async () => {
      reader?.close();
      connection.close();
    },
  };
  return db;
}
