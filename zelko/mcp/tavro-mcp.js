#!/usr/bin/env node
// Tavro's local MCP server, started by AI apps over stdio with TAVRO_HOME
// naming the data folder. It opens the server's own database beside the Zelko
// server (WAL mode and a busy time-out let both write), brings its tables up
// to date when the program has not run yet, and answers until the app closes
// its end of the pipe. Standard output belongs to the protocol: logs go to
// standard error.
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { dataDir } from "../core/data_dir.js";
import { openDatabase } from "../core/db.js";
import { migrate } from "../core/migrate.js";
import { errorText } from "../core/reply.js";
import { homeFolder } from "../notes/path_scope.js";
import { SUBSYSTEMS } from "../subsystems.js";
import { createMcpServer } from "./server.js";

// The Zelko server may be bringing the same tables up to date at this very
// moment; the second try then finds its steps recorded.
function migrateBeside(db) {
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
  migrateBeside(db);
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
