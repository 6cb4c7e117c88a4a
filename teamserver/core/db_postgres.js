// The PostgreSQL engine behind the data layer. Statements are written once
// with "?" placeholders; this engine numbers them as PostgreSQL wants.
import pg from "pg";

// 64-bit integers (counts, Unix milliseconds) come back as numbers, as SQLite
// gives them; every value the server keeps fits a double exactly.
pg.types.setTypeParser(20, (text) => Number(text));

function numbered(sql) {
  let n = 0;
  return sql.replace(/\?/g, () => `$${++n}`);
}

function statements(client) {
  return {
    all: async (sql, params = []) => (await client.query(numbered(sql), params)).rows,
    get: async (sql, params = []) => (await client.query(numbered(sql), params)).rows[0],
    run: async (sql, params = []) => ({ changes: (await client.query(numbered(sql), params)).rowCount }),
    exec: async (sql) => {
      await client.query(sql);
    },
  };
}

export function openPostgres(connectionString, { max = 10 } = {}) {
  const pool = new pg.Pool({ connectionString, max });
  pool.on("error", () => {});
  return {
    engine: "postgres",
    ...statements(pool),
    transaction: async (work) => {
      const client = await pool.connect();
      try {
        await client.query("BEGIN");
        const result = await work({ engine: "postgres", ...statements(client) });
        await client.query("COMMIT");
        return result;
      } catch (error) {
        await client.query("ROLLBACK").catch(() => {});
        throw error;
      } finally {
        client.release();
      }
    },
    close: () => pool.end(),
  };
}
