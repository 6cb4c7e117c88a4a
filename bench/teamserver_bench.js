// Requests per second and the 99th percentile of the answer time of the team
// server on SQLite and on PostgreSQL, with 50 clients at once doing the load
// test's mix (teams, sync, share, pushes) on teams that already share
// TEAMSERVER_BENCH_ITEMS items each (200 by default). The clients run in
// worker threads of their own, so the server's thread serves requests only.
// TEAMSERVER_BENCH_SECONDS sets how long each engine runs (10 by default).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { randomBytes } from "node:crypto";
import path from "node:path";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";
import { startTestServer, signUpByCode } from "../teamserver/test/harness.js";
import { startSmtpCatcher } from "../teamserver/test/smtp_catcher.js";
import { startPostgres } from "../teamserver/test/postgres.js";
import { prepareLoad, runLoad } from "../teamserver/test/load.js";

const SECONDS = Number(process.env.TEAMSERVER_BENCH_SECONDS || 10);
const ITEMS = Number(process.env.TEAMSERVER_BENCH_ITEMS ?? 200);
const CLIENTS = 50;
const THREADS = 2;
// What a company of a few hundred people polling their teams needs of one server.
const REFERENCE = 500;

if (!isMainThread) {
  const tally = await runLoad({ url: workerData.url }, workerData.clients, { seconds: workerData.seconds });
  parentPort.postMessage({ requests: tally.requests, errors: tally.errors.length, millis: tally.millis });
}

// Each team's admin shares the team's setup once, before the clock starts.
async function seedTeams(server, clients) {
  const teams = new Map(clients.map((client) => [client.teamId, client.token]));
  const add = Array.from({ length: ITEMS }, (_, i) => ({ itemType: "skill", itemKey: `skill:seed-${i}`, name: `Seed ${i}`, content: { text: `How to do task ${i} well.` } }));
  for (const [teamId, token] of teams) if (ITEMS > 0) await server.call("POST", `/v1/teams/${teamId}/share`, { token, body: { add } });
}

function inThreads(url, clients) {
  const share = Math.ceil(clients.length / THREADS);
  return Promise.all(
    Array.from({ length: THREADS }, (_, i) =>
      new Promise((resolve, reject) => {
        const worker = new Worker(new URL(import.meta.url), { workerData: { url, seconds: SECONDS, clients: clients.slice(i * share, (i + 1) * share) } });
        worker.once("message", resolve);
        worker.once("error", reject);
      })),
  );
}

async function measure(engine, database, mail, settings = {}) {
  const server = await startTestServer({ database, mail, settings });
  try {
    const clients = await prepareLoad(server, (s, address) => signUpByCode(s, mail, address), { clients: CLIENTS });
    await seedTeams(server, clients);
    const parts = await inThreads(server.url, clients);
    const requests = parts.reduce((sum, part) => sum + part.requests, 0);
    const errors = parts.reduce((sum, part) => sum + part.errors, 0);
    const sorted = parts.flatMap((part) => part.millis).sort((a, b) => a - b);
    const p99 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))] ?? 0;
    const perSecond = requests / SECONDS;
    console.log(
      `${engine.padEnd(10)} ${perSecond.toFixed(0).padStart(6)} requests/s  p99 ${p99.toFixed(0)} ms  (${requests} in ${SECONDS} s, ${errors} errors, ${CLIENTS} clients, ${ITEMS} items a team)  ratio to ${REFERENCE}/s: ${(perSecond / REFERENCE).toFixed(2)}`,
    );
  } finally {
    await server.close();
  }
}

if (isMainThread) {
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
}
