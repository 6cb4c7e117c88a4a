// Runs the team server's tests: one PostgreSQL server started for all test
// files, which run side by side, each in databases of its own.
import { spawn } from "node:child_process";
import { readdirSync } from "node:fs";
import { startPostgres, NoClusterUser } from "./test/postgres.js";

// Only the *.test.js files: the harness and fakes beside them are no tests.
const files = readdirSync("test", { recursive: true }).filter((name) => name.endsWith(".test.js")).map((name) => `test/${name}`);

let cluster = null;
const env = { ...process.env };
try {
  cluster = await startPostgres();
  env.TEAMSERVER_TEST_POSTGRES = cluster.admin;
} catch (error) {
  if (!(error instanceof NoClusterUser)) throw error;
  console.error(`SKIPPING the PostgreSQL runs: ${error.message}`);
  env.TEAMSERVER_TEST_ENGINES = "sqlite";
}
// A test that hangs fails after ten minutes rather than holding the run.
const child = spawn(process.execPath, ["--test", "--test-timeout=600000", ...process.argv.slice(2), ...files], { stdio: "inherit", env });
// An interrupted run still stops its PostgreSQL server.
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => child.kill(signal));
const code = await new Promise((resolve) => child.on("exit", (status, signal) => resolve(signal ? 1 : status)));
await cluster?.stop();
process.exit(code);
