// The memory build's routes: start, scan, rebuild and retry, the coverage
// report and the eight control operations. Each answers at once; the work
// runs in the build worker.
import os from "node:os";
import { checkPathAllowed } from "../notes/path_scope.js";
import { buildFolders, requeueFailed, sourcesUnder } from "./build_job.js";
import { buildRunner } from "./build_runner.js";
import { configuredChat } from "./model_extractor.js";
import { underArgs, underClause } from "./store.js";

const PLAIN_REASON =
  "No AI model is set up, so memories are drawn from the sentences and lists of your notes.";

function requiredRoot(params, context) {
  return checkPathAllowed(params?.root, context);
}

function optionalRoot(params, context) {
  return params?.root === null || params?.root === undefined ? null : requiredRoot(params, context);
}

function folders(root, context) {
  return buildFolders(root, context.dataDir, os.homedir());
}

export const CHOOSE_FOLDERS_TEXT = "Choose the folders Tavro may read first.";
export const OUTSIDE_LOCATIONS_TEXT = "That folder is not one of your memory locations. Add it to them first.";

// A build reads only the memory locations: without any, or for a folder
// outside them, it answers why and starts nothing.
function started(context, job) {
  const runner = buildRunner(context);
  if (folders(job.root, context).length === 0) {
    const none = folders(null, context).length === 0;
    return {
      ok: false, started: false, running: runner.running(), root: job.root, needsChoice: none,
      error: none ? CHOOSE_FOLDERS_TEXT : OUTSIDE_LOCATIONS_TEXT,
    };
  }
  const scan = runner.start(job);
  return { ok: true, started: scan !== null, running: true, root: job.root };
}

function statusAnswer(runner) {
  return { status: runner.status(), approvalMode: runner.approvalMode() };
}

function count(db, list, where) {
  return list.reduce(
    (sum, folder) =>
      sum + db.prepare(`SELECT count(*) AS n FROM memory_sources WHERE ${underClause("path")} AND ${where}`)
        .get(...underArgs(folder)).n,
    0,
  );
}

function activeMemories(db, list) {
  return list.reduce(
    (sum, folder) =>
      sum + db.prepare(`SELECT count(*) AS n FROM memories WHERE status = 'active' AND ${underClause("source_path")}`)
        .get(...underArgs(folder)).n,
    0,
  );
}

async function coverage(params, context) {
  const { db } = context;
  const list = folders(optionalRoot(params, context), context);
  const runner = buildRunner(context);
  const pending = count(db, list, "state = 'pending'");
  const done = count(db, list, "state = 'done'");
  const failed = count(db, list, "state = 'failed'");
  const model = await configuredChat(context);
  return {
    coverage: {
      total: pending + done + failed,
      pending,
      done,
      memoriesActive: activeMemories(db, list),
      failures: { failed, transientFailed: count(db, list, "state = 'failed' AND transient = 1") },
    },
    worker: runner.status(),
    engine: model
      ? { usable: true, mode: model.provider, reason: null }
      : { usable: false, mode: "plain", reason: PLAIN_REASON },
  };
}

async function scanNew(params, context) {
  const root = requiredRoot(params, context);
  const runner = buildRunner(context);
  const scan = runner.start({ root, scan: true, build: runner.buildsAfterScan() });
  if (scan === null) {
    const pending = sourcesUnder(context.db, folders(root, context), "state = 'pending'").length;
    return { ok: true, pending, running: true };
  }
  return { ok: true, pending: await scan, running: runner.running() };
}

function retryFailed(params, context) {
  const root = optionalRoot(params, context);
  const runner = buildRunner(context);
  const requeued = requeueFailed(context.db, folders(root, context), params?.transientOnly === true);
  if (requeued > 0) runner.start({ root, scan: false, build: true });
  return { requeued, status: runner.status() };
}

const control = {
  memories_build_pause: (runner) => (runner.pause(), statusAnswer(runner)),
  memories_build_resume: (runner) => (runner.resume(), statusAnswer(runner)),
  memories_build_cancel: (runner) => (runner.cancel(), { ok: true, ...statusAnswer(runner) }),
  memories_build_status: (runner) => statusAnswer(runner),
  memories_build_snooze: (runner) => ({ ok: true, snoozedUntil: runner.snooze() }),
  memories_build_approve: (runner) => (runner.approve(), { ok: true, ...statusAnswer(runner) }),
  memories_build_mode_ask: (runner) => ({ mode: runner.setMode("ask") }),
  memories_build_mode_auto: (runner) => ({ mode: runner.setMode("auto") }),
};

export const routes = {
  memories_build: (params, context) =>
    started(context, { root: requiredRoot(params, context), scan: true, build: true }),
  build_rebuild_all: (params, context) =>
    started(context, { root: requiredRoot(params, context), scan: true, force: true, build: true }),
  build_scan_new: scanNew,
  build_retry_failed: retryFailed,
  build_coverage: coverage,
  ...Object.fromEntries(
    Object.entries(control).map(([name, operate]) => [name, (_params, context) => operate(buildRunner(context))]),
  ),
};
