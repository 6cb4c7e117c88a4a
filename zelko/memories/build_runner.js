// The main thread's side of the memory build: it starts one worker per job,
// steers it through a shared control word, keeps its last reported state and
// hands that to the progress report. Nothing here waits for a note.
import os from "node:os";
import { Worker } from "node:worker_threads";
import { noteAgentActivity } from "../agents/background_agents.js";
import { getSetting, setSetting } from "../core/settings.js";
import { loopTurns } from "../core/write_turns.js";
import { buildFolders, CONTROL, pendingUnder } from "./build_job.js";
import { readScopeChoice } from "./scope_choice.js";
import { pdfLine } from "./pdf_agent.js";

const WORKER = new URL("./build_worker.js", import.meta.url);
export const SNOOZE_MS = 60 * 60 * 1000;
export const ENGINE_WAIT_MS = 60 * 1000;
const MODE_KEY = "memory_build_mode";
const SNOOZE_KEY = "memory_build_snooze_until";

const runners = new WeakMap();

const counted = (n, one, many) => `${n} ${n === 1 ? one : many}`;

// The line the agent that asked for the job adds to what it did last.
export function keeperLine(result) {
  const line = `Built ${counted(result.added ?? 0, "memory", "memories")} from ${counted(result.done, "changed note", "changed notes")}`;
  return result.rulesUnused ? `${line}. Your rules need a model: set one up in AI and models.` : `${line}.`;
}

// The runner of the server whose route context this is.
export function buildRunner(context) {
  let runner = runners.get(context);
  if (!runner) {
    runner = createBuildRunner(context);
    runners.set(context, runner);
  }
  return runner;
}

// Builds the queued notes at or under the path unless a build runs already;
// answers whether it started.
export function buildQueued(context, root) {
  return buildRunner(context).start({ root, scan: false, build: true }) !== null;
}

export function createBuildRunner({ db, dataDir, progress, log = () => {} }, { now = Date.now } = {}) {
  const control = new Int32Array(new SharedArrayBuffer(4));
  const pdfTried = [];
  let worker = null;
  let finished = Promise.resolve();
  let state = { phase: "idle", done: 0, total: 0, added: 0, currentFile: null, error: null, root: null };
  let engineWait = null;
  // A job asked for while another ran: a scan of every location after it.
  let followUp = null;

  const approvalMode = () => (getSetting(db, MODE_KEY) === "ask" ? "ask" : "auto");
  const snoozedUntil = () => {
    const until = getSetting(db, SNOOZE_KEY);
    return typeof until === "number" && until > now() ? until : null;
  };

  // What waits to be read, and whether the user is asked first: the shell's
  // folder choice and read approval prompts follow this member.
  const buildMember = () => {
    const scope = readScopeChoice(dataDir);
    const idle = worker === null;
    const pending = idle ? pendingUnder(db, buildFolders(null, dataDir, os.homedir())) : 0;
    const mode = approvalMode();
    const asks = idle && pending > 0 && (mode === "ask" || snoozedUntil() !== null);
    return {
      pending,
      pausedByUser: state.phase === "paused",
      approval: {
        needed: scope.needsChoice || asks,
        mode,
        pending,
        imports: [],
        resumable: pending > 0 && state.done > 0,
        scope,
      },
    };
  };

  // A job may end after the server closed its database on the way out.
  const publishBuild = () => db.open && progress.report("build", buildMember());
  const publish = () => {
    const { phase, done, total, added, currentFile } = state;
    const label = phase === "idle" ? "Memories built" : `Building memories ${done}/${total}`;
    progress.report("memories", { phase, kind: "memories", done, total, added, currentFile, label });
    publishBuild();
  };

  // Starts a job unless one runs. Answers null when busy, else a promise of
  // the number the scan left pending (null without a scan). A quiet job (the
  // periodic look for changed notes) shows itself only once it has notes to
  // read, so the background pill does not blink every time it looks.
  function start(job) {
    if (worker) return null;
    Atomics.store(control, 0, CONTROL.run);
    const before = state;
    let shown = !job.quiet;
    state = { phase: "running", done: 0, total: 0, added: 0, currentFile: null, error: null, root: job.root };
    engineWait = null;
    if (shown) publish();
    let scanned;
    const pending = new Promise((resolve) => (scanned = resolve));
    const running = new Worker(WORKER, { workerData: { dataDir, job, control: control.buffer, turns: loopTurns(db) } });
    worker = running;
    let result = null;
    running.on("message", (message) => {
      if (message.type === "progress") {
        const paused = state.phase === "paused" && message.state.phase === "running";
        Object.assign(state, message.state, paused ? { phase: "paused" } : {});
        shown ||= state.total > 0;
        if (shown) publish();
      } else if (message.type === "report") {
        if (message.state === null) progress.clear(message.kind);
        else progress.report(message.kind, message.state);
      } else if (message.type === "scanned") {
        scanned(message.pending);
      } else {
        result = message.result;
      }
    });
    running.on("error", (error) => (result = { ended: "error", error: error.message }));
    finished = new Promise((resolve) => {
      running.on("exit", () => {
        worker = null;
        scanned(null);
        const ended = result?.ended ?? "error";
        for (const key of ["done", "total", "added"]) if (typeof result?.[key] === "number") state[key] = result[key];
        state.phase = ended === "error" || ended === "engine" ? "error" : "idle";
        state.error = result?.error ?? (ended === "error" ? "the memory build stopped" : null);
        state.currentFile = null;
        if (ended === "engine") engineWait = { until: now() + ENGINE_WAIT_MS };
        if (state.error) log(`memory build: ${state.error}`);
        if (result?.embedError) log(`memory build: the new memories were not embedded: ${result.embedError}`);
        if (result?.entities?.error) log(`memory build: the entities were not built: ${result.entities.error}`);
        if (!shown && !state.error) state = { ...before, root: before.root };
        publish();
        const next = followUp;
        followUp = null;
        if (next) start(next);
        const lines = [];
        if (job.agent === "keeper" && ended === "done" && result?.done > 0) lines.push(["keeper", keeperLine(result)]);
        if (result?.pdfs) {
          pdfTried.push(...result.pdfs.failed, ...result.pdfs.waiting);
          const line = pdfLine(result.pdfs);
          if (line) lines.push(["pdf", line]);
        }
        if (result?.indexed?.changed > 0) lines.push(["indexer", `Brought search up to date with ${counted(result.indexed.changed, "changed note", "changed notes")}.`]);
        if (result?.tidied?.needsModel) lines.push(["tidier", "New notes were left untagged: the tidier needs a model. Set one up in AI and models."]);
        else if (result?.tidied?.error) lines.push(["tidier", `Could not tag new notes: ${result.tidied.error}`]);
        else if (result?.tidied?.tagged) lines.push(["tidier", `Added topic tags to ${result.tidied.tagged} new ${result.tidied.tagged === 1 ? "note" : "notes"}.`]);
        const noted = lines.map(([agent, line]) =>
          noteAgentActivity(dataDir, agent, line, now()).catch((error) => log(`the ${agent} line was not kept: ${error.message}`)));
        Promise.all(noted).then(() => resolve(result));
      });
    });
    return pending;
  }

  // A job that must happen though one may run now: a scan (and, unless the
  // user is asked first, a build) of every location once the running job ends.
  function request(job) {
    if (start(job) !== null) return true;
    followUp = {
      root: null, scan: true, build: job.build || (followUp?.build ?? false), quiet: job.quiet && (followUp?.quiet ?? true),
      agent: job.agent ?? followUp?.agent, pdf: job.pdf ?? followUp?.pdf, tidy: job.tidy ?? followUp?.tidy,
      index: Boolean(job.index || followUp?.index),
    };
    return false;
  }

  return {
    start,
    request,
    // The PDFs the converter tried and could not convert, or left for the user.
    pdfTried,
    publishBuild,
    running: () => worker !== null,
    // Resolves when the job that runs now has ended.
    finished: () => finished,
    status() {
      const { phase, done, total, added, currentFile, error } = state;
      return { phase, done, total, added, currentFile, error, engineWait, snoozedUntil: snoozedUntil() };
    },
    approvalMode,
    pause() {
      if (worker && state.phase === "running") {
        Atomics.store(control, 0, CONTROL.pause);
        state.phase = "paused";
        publish();
      }
    },
    resume(root) {
      if (worker && state.phase === "paused") {
        Atomics.store(control, 0, CONTROL.run);
        state.phase = "running";
        publish();
        return;
      }
      if (!worker) start({ root: root ?? state.root, scan: false, build: true });
    },
    cancel() {
      if (worker) Atomics.store(control, 0, CONTROL.cancel);
    },
    setMode(mode) {
      setSetting(db, MODE_KEY, mode);
      publishBuild();
      return mode;
    },
    snooze() {
      const until = now() + SNOOZE_MS;
      setSetting(db, SNOOZE_KEY, until);
      publishBuild();
      return until;
    },
    approve(root) {
      setSetting(db, SNOOZE_KEY, null);
      if (!worker) start({ root: root ?? state.root, scan: false, build: true });
    },
    // A scan builds what it queued at once only in the automatic mode and
    // outside a snooze.
    buildsAfterScan: () => approvalMode() === "auto" && snoozedUntil() === null,
  };
}
