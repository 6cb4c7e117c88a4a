#!/usr/bin/env node
// Tavro's local MCP server, started by AI apps over stdio with TAVRO_HOME
// naming the data folder. It opens the server's own database beside the Zelko
// server (WAL mode and a busy time-out let both write), makes the tables
// itself when that server has never run, and answers until the app closes
// its end of the pipe. Standard output belongs to the protocol: logs go to
// standard error.
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { dataDir } from "../core/data_dir.js";
import { openDatabase } from "../core/db.js";
import { migrate } from "../core/migrate.js";
import { errorText } from "../core/reply.js";
import { homeFolder } from "../notes/path_scope.js";
import { createMcpServer } from "./server.js";

const TABLES_USED = ["memories", "memory_entities", "memory_uses", "notes", "agent_keys", "audit_events", "memory_suggestions"];

// The Zelko server keeps the tables up to date at each start; the whole
// server is loaded here only for a database it has never opened. It may be
// creating the same tables at this very moment: the second try then finds
// its steps recorded.
async function makeTables(db) {
  const marks = TABLES_USED.map(() => "?").join(",");
  const found = db.prepare(`SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN (${marks})`).get(...TABLES_USED).n;
  if (found === TABLES_USED.length) return;
  const { SUBSYSTEMS } = await import("../subsystems.js");
  try {
    migrate(db, SUBSYSTEMS);
  } catch {
    migrate(db, SUBSYSTEMS);
  }
}

const folder = dataDir();
let db;
try {
  db = openDatabase(folder);
  await makeTables(db);
} catch (error) {
  process.stderr.write(`[tavro-mcp] cannot open the memory in ${folder}: ${errorText(error)}\n`);
  process.exit(1);
}
const server = createMcpServer({ db, dataDir: folder, home: homeFolder() });
server.onclose = () => {
  db.close();
  process.exit(0);
};
await server.connect(new StdioServerTransport());
