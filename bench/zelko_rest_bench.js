// How much memory our server holds at rest: its PSS (Pss of
// /proc/PID/smaps_rollup) ten seconds after it announced itself in a data
// folder it started in before, against a reference of 60 MB; and how long it
// took to announce itself.
// Run: node bench/zelko_rest_bench.js [runs]
import fs from "node:fs";
import { startServer } from "../zelko/test/helpers.js";

const REFERENCE_MB = 60;
const SETTLE_MS = 10_000;
const RUNS = Number(process.argv[2]) || 3;

function pssMb(pid) {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]) / 1024;
}

// The first start in a data folder makes every table; a user's later
// starts find them made, and those are what is measured at rest.
async function timedStart(home) {
  const spawned = performance.now();
  const server = await startServer(home ? { home } : {});
  return { server, ready: performance.now() - spawned };
}

const readings = [];
for (let run = 0; run < RUNS; run++) {
  const first = await timedStart();
  await first.server.stop({ keepHome: true });
  const { server, ready } = await timedStart(first.server.home);
  try {
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    readings.push({ pss: pssMb(server.child.pid), ready, firstReady: first.ready });
  } finally {
    await server.stop();
  }
}
for (const [i, { pss, ready, firstReady }] of readings.entries())
  console.log(
    `run ${i + 1}: PSS at rest ${pss.toFixed(1)} MB, ready line after ${ready.toFixed(0)} ms (first start in the folder: ${firstReady.toFixed(0)} ms)`,
  );
const worst = Math.max(...readings.map((r) => r.pss));
console.log(`worst PSS / reference (${REFERENCE_MB} MB): ${(worst / REFERENCE_MB).toFixed(2)}`);
