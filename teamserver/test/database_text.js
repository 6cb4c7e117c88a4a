// Every row of every table of a server's database as one text, for tests that
// prove something is not kept.
export async function databaseText(server) {
  const { db } = server.context;
  const tables =
    db.engine === "postgres"
      ? await db.all("SELECT tablename AS name FROM pg_tables WHERE schemaname = 'public'")
      : await db.all("SELECT name FROM sqlite_master WHERE type = 'table'");
  const parts = [];
  for (const { name } of tables) parts.push(JSON.stringify(await db.all(`SELECT * FROM ${name}`)));
  return parts.join("\n");
}
