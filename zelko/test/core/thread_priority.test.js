import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import { Worker } from "node:worker_threads";
import { BACKGROUND_NICE, threadId } from "../../core/thread_priority.js";

// The nice value of one thread of this process, as the kernel reports it.
function niceOf(id) {
  const stat = fs.readFileSync(`/proc/self/task/${id}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[16]);
}

test("a background thread lowers itself alone: the request loop keeps its priority", async () => {
  const main = threadId();
  assert.ok(main !== null);
  const before = niceOf(main);
  const worker = new Worker(
    `const { parentPort } = require("node:worker_threads");
     import(${JSON.stringify(new URL("../../core/thread_priority.js", import.meta.url).href)}).then((m) => {
       const lowered = m.lowerThisThread();
       parentPort.postMessage({ id: m.threadId(), lowered });
       parentPort.once("message", () => process.exit(0));
     });`,
    { eval: true },
  );
  const { id, lowered } = await new Promise((resolve) => worker.once("message", resolve));
  try {
    assert.equal(lowered, true);
    assert.notEqual(id, main);
    assert.equal(niceOf(id), Math.max(BACKGROUND_NICE, before));
    assert.equal(niceOf(main), before);
    assert.equal(os.getPriority(), before);
  } finally {
    worker.postMessage("end");
    await new Promise((resolve) => worker.once("exit", resolve));
  }
});
