// Our Zelko server. The desktop program starts it with TAVRO_HOME set to the
// data folder and reads the line "TAVRO_ZELKO_READY <port> <token>" from its
// standard output; every request must then carry that token.
import { randomBytes } from "node:crypto";
import { dataDir } from "./core/data_dir.js";
import { loadContracts } from "./core/contracts.js";
import { mendDataFolderModes, openDatabase } from "./core/db.js";
import { createZelkoServer } from "./core/http_server.js";
import { keepAliveWithoutOutput, log } from "./core/log.js";
import { migrate } from "./core/migrate.js";
import { whenOrphaned } from "./core/parent.js";
import { createProgress } from "./core/progress.js";
import { errorText } from "./core/reply.js";
import { routeTable } from "./core/routes.js";
import { createWorkerPool } from "./core/worker_pool.js";
import { loopTurns } from "./core/write_turns.js";
import { SUBSYSTEMS } from "./subsystems.js";

keepAliveWithoutOutput();
const folder = dataDir();
const db = openDatabase(folder);
try {
  for (const { module, version } of migrate(db, SUBSYSTEMS)) log(`applied migration ${version} of ${module}`);
} catch (error) {
  log(`cannot start: ${errorText(error)}`);
  db.close();
  process.exit(1);
}
const routes = routeTable(SUBSYSTEMS);
const contracts = loadContracts();
const token = randomBytes(32).toString("hex");
const progress = createProgress();
const workers = createWorkerPool({ dataDir: folder, progress, turns: loopTurns(db) });
const context = { db, dataDir: folder, progress, log, workers };
const server = createZelkoServer({ routes, contracts, token, context, log });

// Subsystems close what they hold open, each given a short while, before
// the database goes.
const STOP_WAIT_MS = 2000;
let stopping = false;
async function shutdown() {
  if (stopping) return;
  stopping = true;
  server.close();
  const stops = Object.values(SUBSYSTEMS).map((subsystem) => Promise.resolve(subsystem.stop?.(context)).catch(() => {}));
  await Promise.race([Promise.all(stops), new Promise((resolve) => setTimeout(resolve, STOP_WAIT_MS))]);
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
  workers.warm();
  mendDataFolderModes(folder, { log }).catch((error) => log(`the data folder's modes could not be mended: ${errorText(error)}`));
  for (const subsystem of Object.values(SUBSYSTEMS)) subsystem.start?.(context);
});
