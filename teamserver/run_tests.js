// Runs the team server's tests: one PostgreSQL server started for all test
// files, which run side by side, each in databases of its own.
import { spawn } from "node:child_process";
import { readdirSync } from "node:fs";
import { startPostgres } from "./test/postgres.js";

// Only the *.test.js files: the harness and fakes beside them are no tests.
const files = readdirSync("test", { recursive: true }).filter((name) => name.endsWith(".test.js")).map((name) => `test/${name}`);

const cluster = await startPostgres();
const child = spawn(process.execPath, ["--test", ...process.argv.slice(2), ...files], {
  stdio: "inherit",
  env: { ...process.env, TEAMSERVER_TEST_POSTGRES: cluster.admin },
});
const code = await new Promise((resolve) => child.on("exit", (status, signal) => resolve(signal ? 1 : status)));
await cluster.stop();
process.exit(code);
