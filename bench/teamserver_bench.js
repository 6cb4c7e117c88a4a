// Requests per second and the 99th percentile of the answer time of the team
// server on SQLite and on PostgreSQL, with 50 clients at once doing the load
// test's mix (teams, sync, share, pushes) on teams that already share
// TEAMSERVER_BENCH_ITEMS items each (200 by default). The clients run in
// worker threads of their own, so the server's thread serves requests only.
// TEAMSERVER_BENCH_SECONDS sets how long each engine runs (10 by default).
// Beside the rate it prints how long the server's thread was busy per
// request, and the mean answer time of each route for one client asking one
// at a time, which a machine shared with other work disturbs less.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { randomBytes } from "node:crypto";
import path from "node:path";
import { performance } from "node:perf_hooks";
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

// One client, one request at a time, on the first client's team.
async function oneAtATime(server, client) {
  const route = `/v1/teams/${client.teamId}/pushes?deviceId=alone`;
  const version = (await server.call("GET", route, { token: client.token })).body.version;
  const asks = [
    ["GET teams", () => server.call("GET", "/v1/teams", { token: client.token })],
    ["GET pushes, whole", () => server.call("GET", route, { token: client.token })],
    ...(version === undefined ? [] : [["GET pushes, since held", () => server.call("GET", `${route}&since=${version}`, { token: client.token })]]),
    ["POST share, one item", (n) => server.call("POST", `/v1/teams/${client.teamId}/share`, {
      token: client.token, body: { add: [{ itemType: "skill", itemKey: "skill:alone", name: "Alone", content: { n } }] },
    })],
  ];
  const means = [];
  for (const [label, ask] of asks) {
    for (let n = 0; n < 20; n++) await ask(n);
    const started = performance.now();
    for (let n = 0; n < 200; n++) await ask(n);
    means.push(`${label} ${((performance.now() - started) / 200).toFixed(2)} ms`);
  }
  return means.join(", ");
}

async function measure(engine, database, mail, settings = {}) {
  const server = await startTestServer({ database, mail, settings });
  try {
    const clients = await prepareLoad(server, (s, address) => signUpByCode(s, mail, address), { clients: CLIENTS });
    await seedTeams(server, clients);
    const idle = performance.eventLoopUtilization();
    const parts = await inThreads(server.url, clients);
    const busy = performance.eventLoopUtilization(idle);
    const requests = parts.reduce((sum, part) => sum + part.requests, 0);
    const errors = parts.reduce((sum, part) => sum + part.errors, 0);
    const sorted = parts.flatMap((part) => part.millis).sort((a, b) => a - b);
    const p99 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))] ?? 0;
    const perSecond = requests / SECONDS;
    console.log(
      `${engine.padEnd(10)} ${perSecond.toFixed(0).padStart(6)} requests/s  p99 ${p99.toFixed(0)} ms  server thread busy ${(busy.active / requests).toFixed(3)} ms a request  (${requests} in ${SECONDS} s, ${errors} errors, ${CLIENTS} clients, ${ITEMS} items a team)  ratio to ${REFERENCE}/s: ${(perSecond / REFERENCE).toFixed(2)}`,
    );
    console.log(`${"".padEnd(10)} one client, one at a time: ${await oneAtATime(server, clients[0])}`);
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
