// Heavy work (index builds, scans, duplicate search, questions over notes)
// runs in worker threads, so that the request loop answers every other route,
// a progress poll above all, while it goes on. A job names a route of a
// module; the worker calls it with the parameters and its own context (its
// own database connection, progress relayed to this thread).
import os from "node:os";
import { Worker } from "node:worker_threads";

const WORKER_MAIN = new URL("./worker_main.js", import.meta.url);

// Fewer threads than cores, so that the request loop always has one.
export const POOL_SIZE = Math.max(1, Math.min(3, os.availableParallelism() - 1));

// `turns` are the request loop's (loopTurns), which the threads' writes give way to.
export function createWorkerPool({ dataDir, progress, turns, size = POOL_SIZE, env = process.env }) {
  const idle = [];
  const waiting = [];
  const all = new Set();
  let nextId = 1;

  function spawn() {
    const worker = new Worker(WORKER_MAIN, { workerData: { dataDir, turns }, env });
    worker.job = null;
    worker.on("message", (message) => {
      if (message.type === "progress") {
        if (message.state === null) progress.clear(message.kind);
        else progress.report(message.kind, message.state);
        return;
      }
      const { job } = worker;
      worker.job = null;
      if (message.error !== undefined) job.reject(new Error(message.error));
      else job.resolve(message.value);
      release(worker);
    });
    worker.on("error", (error) => {
      all.delete(worker);
      worker.job?.reject(error);
      worker.job = null;
      pump();
    });
    worker.unref();
    all.add(worker);
    return worker;
  }

  function start(worker, job) {
    worker.job = job;
    worker.postMessage({ id: job.id, module: job.module, route: job.route, params: job.params });
  }

  function release(worker) {
    const job = waiting.shift();
    if (job) start(worker, job);
    else idle.push(worker);
  }

  function pump() {
    while (waiting.length > 0) {
      const worker = idle.pop() ?? (all.size < size ? spawn() : null);
      if (!worker) return;
      start(worker, waiting.shift());
    }
  }

  return {
    // Starts one thread ahead of the first job, so a job's first request
    // does not wait for a thread to boot; the others start when jobs
    // overlap, since each idle thread holds several megabytes.
    warm() {
      if (all.size === 0) idle.push(spawn());
    },
    run(module, route, params) {
      return new Promise((resolve, reject) => {
        waiting.push({ id: nextId++, module, route, params, resolve, reject });
        pump();
      });
    },
    async close() {
      await Promise.all([...all].map((worker) => worker.terminate()));
      all.clear();
    },
  };
}

// The route `route` of `module` (a file URL), run in the context's worker
// pool; a context without one (a test calling the route) runs it in place.
export function inWorker(module, route) {
  return async (params, context) => {
    if (context.workers) return context.workers.run(module, route, params);
    const loaded = await import(module);
    return loaded.routes[route](params, context);
  };
}

// The handler of `route` of `module`, run in the context's worker pool when
// there is one; in place, and as synchronous as the handler, when not (a
// test, or the worker itself).
export function offLoop(module, route, handler) {
  return (params, context) => (context.workers ? context.workers.run(module, route, params) : handler(params, context));
}
