// The one-click import: the app's own command-line tool reads the user's
// setup on their own plan and answers the paste flow's request. It runs as
// a child process off the request loop; its state is kept per source and
// read by polling. A cancelled or replaced run never writes its outcome.
import { spawn } from "node:child_process";
import { programsOf } from "../../models/local_servers.js";
import { readPlan, requestText } from "./plan.js";
import { homeOf, sourceOf } from "./scan.js";
import { stripSecrets } from "./strip.js";

const MAX_OUTPUT = 1024 * 1024;
const RUN_LIMIT_MS = 10 * 60_000;
const NOT_SIGNED_IN = /not (signed|logged) in|please (log|sign) ?in|\blogin required|unauthori[sz]ed|authenticat/i;

// Each source's tool: its program, how it is asked without changing
// anything, and the engine its sign-in goes through.
export const AI_SOURCES = {
  claude: {
    name: "Claude Code",
    program: "claude",
    kind: "claude_code",
    engine: "claude_code",
    plan: "Claude",
    args: (request) => ["-p", request, "--allowedTools", "Read,Glob,Grep,LS"],
  },
  codex: {
    name: "Codex",
    program: "codex",
    kind: "codex",
    engine: "codex",
    plan: "ChatGPT",
    args: (request) => ["exec", "--sandbox", "read-only", request],
  },
};

const jobs = new WeakMap();

// A tool still reading when the server ends goes with it.
const children = new Set();
let endsWithServer = false;

function watch(child) {
  if (!endsWithServer) {
    endsWithServer = true;
    process.once("exit", () => {
      for (const one of children) one.kill();
    });
  }
  children.add(child);
  child.on("close", () => children.delete(child));
}

function jobsOf(context) {
  if (!jobs.has(context.db)) jobs.set(context.db, new Map());
  return jobs.get(context.db);
}

function idle() {
  return { state: "idle", message: null, signin: null, text: null, preview: null, default_name: null };
}

function shown(job) {
  return job ? { ...idle(), ...job.answer } : idle();
}

function toolOf(params) {
  const source = sourceOf(params, Object.keys(AI_SOURCES));
  return { source, tool: AI_SOURCES[source] };
}

export function aiReady(params, context) {
  const { tool } = toolOf(params);
  const available = Boolean(programsOf(context).find(tool.program));
  return { available, name: tool.name, kind: tool.kind, plan: tool.plan, engine: tool.engine };
}

export function aiStatus(params, context) {
  return shown(jobsOf(context).get(toolOf(params).source));
}

function outcome(tool, code, output, errors) {
  if (code === 0) {
    const preview = readPlan(output);
    if (preview.ok)
      return { state: "done", text: stripSecrets(output).text, preview, default_name: preview.name || tool.name };
    return { state: "failed", message: `${tool.name} answered, but its reply could not be read. ${preview.error}` };
  }
  if (NOT_SIGNED_IN.test(`${output}\n${errors}`))
    return { state: "failed", message: `${tool.name} is not signed in. Sign in, then try again.`, signin: tool.engine };
  return { state: "failed", message: `${tool.name} stopped without an answer. You can still bring it over with the paste steps below.` };
}

export function aiStart(params, context) {
  const { source, tool } = toolOf(params);
  const running = jobsOf(context);
  const current = running.get(source);
  if (current?.answer.state === "running") return shown(current);
  const file = programsOf(context).find(tool.program);
  const job = { answer: { state: "running" }, child: null, timer: null };
  running.set(source, job);
  const finish = (answer) => {
    if (running.get(source) !== job || job.answer.state !== "running") return;
    clearTimeout(job.timer);
    job.child = null;
    job.answer = answer;
  };
  if (!file) {
    finish({ state: "failed", message: `${tool.name} is not installed on this computer.` });
    return shown(job);
  }
  const taken = { out: "", err: "" };
  const child = spawn(file, tool.args(requestText(tool.kind)), { cwd: homeOf(context), stdio: ["ignore", "pipe", "pipe"] });
  job.child = child;
  watch(child);
  const take = (stream) => (chunk) => {
    taken[stream] += chunk;
    if (taken.out.length + taken.err.length > MAX_OUTPUT) {
      child.kill();
      finish({ state: "failed", message: `${tool.name} wrote more than a reply can hold.` });
    }
  };
  child.stdout.setEncoding("utf8").on("data", take("out"));
  child.stderr.setEncoding("utf8").on("data", take("err"));
  child.on("error", () => finish({ state: "failed", message: `Couldn't start ${tool.name}.` }));
  child.on("close", (code) => finish(outcome(tool, code, taken.out.trim(), taken.err)));
  job.timer = setTimeout(() => {
    child.kill();
    finish({ state: "failed", message: `${tool.name} took too long. You can still bring it over with the paste steps below.` });
  }, RUN_LIMIT_MS);
  job.timer.unref?.();
  return shown(job);
}

export function aiCancel(params, context) {
  const { source } = toolOf(params);
  const running = jobsOf(context);
  const job = running.get(source);
  running.delete(source);
  if (job?.child) job.child.kill();
  if (job) clearTimeout(job.timer);
  return idle();
}
