// Requests per second of the team server on SQLite and on PostgreSQL, with 50
// clients at once doing the load test's mix (teams, sync, share, pushes).
// TEAMSERVER_BENCH_SECONDS sets how long each engine runs (10 by default).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { randomBytes } from "node:crypto";
import path from "node:path";
import { startTestServer, signUpByCode } from "../teamserver/test/harness.js";
import { startSmtpCatcher } from "../teamserver/test/smtp_catcher.js";
import { startPostgres } from "../teamserver/test/postgres.js";
import { prepareLoad, runLoad } from "../teamserver/test/load.js";

const SECONDS = Number(process.env.TEAMSERVER_BENCH_SECONDS || 10);
const CLIENTS = 50;
// What a company of a few hundred people polling their teams needs of one server.
const REFERENCE = 500;

async function measure(engine, database, mail, settings = {}) {
  const server = await startTestServer({ database, mail, settings });
  try {
    const clients = await prepareLoad(server, (s, address) => signUpByCode(s, mail, address), { clients: CLIENTS });
    const tally = await runLoad(server, clients, { seconds: SECONDS });
    const perSecond = tally.requests / SECONDS;
    const sorted = [...tally.millis].sort((a, b) => a - b);
    const p99 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))] ?? 0;
    console.log(
      `${engine.padEnd(10)} ${perSecond.toFixed(0).padStart(6)} requests/s  p99 ${p99.toFixed(0)} ms  (${tally.requests} in ${SECONDS} s, ${tally.errors.length} errors, ${CLIENTS} clients)  ratio to ${REFERENCE}/s: ${(perSecond / REFERENCE).toFixed(2)}`,
    );
  } finally {
    await server.close();
  }
}

const mail = await startSmtpCatcher();
const folder = mkdtempSync(path.join(tmpdir(), "teamserver-bench-"));
const cluster = await startPostgres();
try {
  await measure("sqlite", path.join(folder, "bench.db"), mail);
  await measure("postgres", await cluster.newDatabase(), mail, { secretKey: randomBytes(32).toString("hex") });
} finally {
  await cluster.stop();
  await mail.close();
  rmSync(folder, { recursive: true, force: true });
}
