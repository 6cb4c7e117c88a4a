// Starts the team server with the settings of the environment.
import { mkdirSync } from "node:fs";
import { readConfig } from "./core/config.js";
import { consoleLog } from "./core/log.js";
import { startTeamServer } from "./app.js";

const config = readConfig();
if (!/^postgres(ql)?:\/\//.test(config.database)) mkdirSync(config.dataDir, { recursive: true, mode: 0o700 });
const server = await startTeamServer(config, { log: consoleLog });
consoleLog(`listening on ${server.url} (${server.context.db.engine})`);
const stop = async () => {
  await server.close();
  process.exit(0);
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
