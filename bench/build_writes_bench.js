// How long a write on the server's request loop (a route that saves a
// setting) waits while a memory build writes the memories of a generated
// multilingual vault, against a reference of 50 ms for the worst wait, and
// how fast the build reads meanwhile (notes/s, until the entity graph starts).
// Run: node bench/build_writes_bench.js [notes] (6,000 unless given);
// BUILD_WRITES_TRACE=1 prints each write over the reference as it comes.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { post, startServer, tempFolder } from "../zelko/test/helpers.js";
import { writeMultilingualVault } from "./multilingual_vault.js";

const REFERENCE_MS = 50;
const WRITE_EVERY_MS = 20;
const count = Number(process.argv[2] ?? 6000);

const home = tempFolder();
const vault = path.join(home, "Notes");
const data = path.join(home, ".tavro");
writeMultilingualVault(vault, { count });
fs.mkdirSync(data, { recursive: true });
fs.writeFileSync(path.join(data, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
const server = await startServer({ home: data, env: { HOME: home } });

// Timed from the request to the answer's last byte, on a connection of its own.
function ask(route, args) {
  return new Promise((resolve, reject) => {
    const asked = performance.now();
    const request = http.request(
      { host: "127.0.0.1", port: server.port, path: `/${route}`, method: "POST",
        headers: { Connection: "close", "Content-Type": "application/json", Authorization: `Bearer ${server.token}` } },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => {
          const reply = JSON.parse(Buffer.concat(chunks).toString("utf8"));
          if (reply.ok !== true) reject(new Error(`${route} answered ${JSON.stringify(reply)}`));
          else resolve({ took: performance.now() - asked, data: reply.data });
        });
      },
    );
    request.on("error", reject);
    request.end(JSON.stringify(args));
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const figures = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)] ?? 0, worst: sorted.at(-1) ?? 0 };
};

try {
  // The server has been up a while when a build starts.
  await sleep(1000);
  const started = performance.now();
  const { reply } = await post(server.port, "memories_build", { token: server.token, body: JSON.stringify({ root: vault }) });
  if (reply.data?.started !== true) throw new Error(`the build did not start: ${JSON.stringify(reply)}`);
  const writes = [];
  const polls = [];
  let memoriesEnded = null;
  let value = 0;
  for (;;) {
    const { took: wrote } = await ask("bots_meta_set", { key: "name_prompt_done", value: String(value++) });
    writes.push(wrote);
    if (process.env.BUILD_WRITES_TRACE && wrote > REFERENCE_MS)
      console.log(`write of ${wrote.toFixed(0)} ms at ${((performance.now() - started) / 1000).toFixed(2)} s, ${memoriesEnded === null ? "memories" : "entities"}`);
    const { took, data: progress } = await ask("progress", {});
    polls.push(took);
    if (memoriesEnded === null && progress.entities) memoriesEnded = performance.now();
    if (progress.memories?.phase !== "running") break;
    await sleep(WRITE_EVERY_MS);
  }
  const ended = performance.now();
  const write = figures(writes);
  const poll = figures(polls);
  const memories = ((memoriesEnded ?? ended) - started) / 1000;
  console.log(`memory build of ${count} notes: ${memories.toFixed(2)} s, ${(count / memories).toFixed(0)} notes/s; whole job with the entity graph ${((ended - started) / 1000).toFixed(2)} s`);
  console.log(`setting writes meanwhile: ${writes.length}, median ${write.median.toFixed(1)} ms, worst ${write.worst.toFixed(1)} ms`);
  console.log(`progress polls meanwhile: ${polls.length}, median ${poll.median.toFixed(1)} ms, worst ${poll.worst.toFixed(1)} ms`);
  console.log(`worst write wait / reference (${REFERENCE_MS} ms): ${(write.worst / REFERENCE_MS).toFixed(2)}`);
} finally {
  await server.stop();
  fs.rmSync(home, { recursive: true, force: true });
}
