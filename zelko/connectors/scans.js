// One read at a time per connector. A read runs as asynchronous work beside
// the request loop, so status routes answer from its progress while it goes
// on; a second read of the same connector is refused, never queued.
import { errorText } from "../core/reply.js";
import { changeConnector, readConnector } from "./state.js";

const registries = new WeakMap();

function registry(context) {
  let running = registries.get(context);
  if (!running) {
    running = new Map();
    registries.set(context, running);
  }
  return running;
}

// { busyWith, done, total } of the connector's running read, or null.
export function runningScan(context, name) {
  const scan = registry(context).get(name);
  return scan ? { busyWith: scan.busyWith, done: scan.done, total: scan.total } : null;
}

// Starts `work(progress)` unless the connector reads already. Answers null
// when busy, else the promise of the work's result. `progress(done, total,
// busyWith)` moves the counts the status shows, and what is being read. The last read time and error are kept
// in the connector's state whatever the work ends with.
export function startScan(context, name, work, { busyWith = null, now = Date.now } = {}) {
  const running = registry(context);
  if (running.has(name)) return null;
  const scan = { busyWith, done: 0, total: 0 };
  running.set(name, scan);
  const progress = (done, total = scan.total, busy = scan.busyWith) => {
    scan.done = done;
    scan.total = total;
    scan.busyWith = busy;
  };
  return (async () => {
    try {
      const result = await work(progress);
      changeConnector(context.db, name, { lastSyncAt: now(), lastError: result?.error ?? null });
      return result;
    } catch (error) {
      context.log?.(`${name} read failed: ${errorText(error)}`);
      changeConnector(context.db, name, { lastError: "read_failed" });
      return { ok: false, error: "read_failed" };
    } finally {
      running.delete(name);
    }
  })();
}

// The running read's counts as a status shows them.
export function scanProgress(context, name) {
  const scan = runningScan(context, name);
  return { syncing: scan !== null, syncDone: scan?.done ?? 0, syncTotal: scan?.total ?? 0 };
}

// Starts a read and answers its result, or already_syncing while one runs.
export async function readNow(context, name, work) {
  return (await startScan(context, name, work)) ?? { ok: false, error: "already_syncing" };
}

// Turns a connector and its automatic reading off; one that is not
// connected, or is reading, stays as it is and the answer says why.
export function switchOff(context, name) {
  if (!readConnector(context.db, name).connected) return { ok: false, error: "not_connected" };
  if (runningScan(context, name)) return { ok: false, error: "already_syncing" };
  changeConnector(context.db, name, { connected: false, auto: false });
  return { ok: true };
}
