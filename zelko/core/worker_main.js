// One worker thread of the pool: runs the jobs it is given (a module's
// `jobs`, else its `routes`), one at a time, with its own connection to the
// server's database.
import { parentPort, workerData } from "node:worker_threads";
import { openDatabase } from "./db.js";
import { log } from "./log.js";
import { errorText } from "./reply.js";
import { lowerThisThread } from "./thread_priority.js";
import { giveWayTo } from "./write_turns.js";

// The work of this thread yields the CPU to the request loop.
lowerThisThread();
const db = openDatabase(workerData.dataDir);
giveWayTo(db, workerData.turns);
const progress = {
  report: (kind, state) => parentPort.postMessage({ type: "progress", kind, state }),
  clear: (kind) => parentPort.postMessage({ type: "progress", kind, state: null }),
};
const context = { db, dataDir: workerData.dataDir, progress, log };

parentPort.on("message", async ({ id, module, route, params }) => {
  try {
    const loaded = await import(module);
    const value = await (loaded.jobs?.[route] ?? loaded.routes[route])(params, context);
    parentPort.postMessage({ type: "done", id, value });
  } catch (error) {
    parentPort.postMessage({ type: "done", id, error: errorText(error) });
  }
});
