// Our Zelko server. The desktop program starts it with TAVRO_HOME set to the
// data folder and reads the line "TAVRO_ZELKO_READY <port> <token>" from its
// standard output; every request must then carry that token.
import { randomBytes } from "node:crypto";
import { dataDir } from "./lib/data_dir.js";
import { openDatabase } from "./lib/db.js";
import { createZelkoServer } from "./lib/http_server.js";
import { log } from "./lib/log.js";
import { whenOrphaned } from "./lib/parent.js";
import { createProgress } from "./lib/progress.js";
import { loadRoutes } from "./lib/routes.js";

const folder = dataDir();
const db = openDatabase(folder);
const routes = await loadRoutes();
const token = randomBytes(32).toString("hex");
const context = { db, dataDir: folder, progress: createProgress(), log };
const server = createZelkoServer({ routes, token, context, log });

function shutdown() {
  server.close();
  db.close();
  process.exit(0);
}
process.on("SIGTERM", shutdown);
process.on("SIGINT", shutdown);
whenOrphaned(shutdown);

server.listen(0, "127.0.0.1", () => {
  const { port } = server.address();
  process.stdout.write(`TAVRO_ZELKO_READY ${port} ${token}\n`);
  log(`serving ${routes.size} routes on 127.0.0.1:${port}`);
});
