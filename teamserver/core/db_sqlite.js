// The SQLite engine behind the data layer. better-sqlite3 is synchronous, so
// a transaction that awaits between its statements would let another
// request's statements into it: every use of the one connection goes through
// a queue, and a transaction holds the queue from BEGIN to COMMIT.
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
  const db = {
    engine: "sqlite",
    all: (sql, params) => inTurn(() => inner.all(sql, params)),
    get: (sql, params) => inTurn(() => inner.get(sql, params)),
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
    close: async () => connection.close(),
  };
  return db;
}
