// Noticing changed, added and removed notes while the program runs: a look
// at every note's size and time, in the build worker, at a steady beat. On a
// vault of 6,000 notes a look takes about 150 ms off the request loop, while
// Node's recursive watch spends about 230 ms on the request loop to set up,
// holds a watch per folder and misses changes on network shares.
import { agentChoice } from "../agents/background_agents.js";
import { buildRunner } from "./build_runner.js";
import { readScope } from "./scope_choice.js";

const setting = Number(process.env.TAVRO_MEMORY_LOOK_MS);
export const LOOK_EVERY_MS = Number.isFinite(setting) && setting > 0 ? setting : 30_000;

// The one road by which notes changed while the program runs reach the
// memory and search: in the worker, the PDF converter (while on) turns new
// PDFs into notes, the scan looks at the memory locations and, while the
// Memory keeper is on, what it queued is built, unless the user is asked
// first; while the Search indexer is on, the notes index follows the files.
// Answers false when there is nothing it may read or no agent is on for it.
export function buildChangedNotes(context) {
  const { confirmed, folders } = readScope(context.dataDir);
  const scoped = confirmed && folders.length > 0;
  const index = agentChoice(context.dataDir, "indexer").enabled;
  const keeper = scoped && agentChoice(context.dataDir, "keeper").enabled;
  const pdf = agentChoice(context.dataDir, "pdf");
  const tidier = agentChoice(context.dataDir, "tidier");
  if (!index && !(scoped && (keeper || pdf.enabled || tidier.enabled))) return false;
  const scan = scoped;
  const runner = buildRunner(context);
  runner.request({
    root: null, scan, build: keeper && runner.buildsAfterScan(), quiet: true, agent: "keeper", index,
    pdf: scan && pdf.enabled ? { rules: pdf.rules, tried: [...runner.pdfTried] } : null,
    tidy: scan && tidier.enabled ? { rules: tidier.rules } : null,
  });
  return true;
}

// Starts the looks; answers the function that stops them.
export function watchNotes(context, every = LOOK_EVERY_MS) {
  const timer = setInterval(() => buildChangedNotes(context), every);
  timer.unref();
  buildRunner(context).publishBuild();
  return () => clearInterval(timer);
}
