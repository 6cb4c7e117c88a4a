// Noticing changed, added and removed notes while the program runs: a look
// at every note's size and time, in the build worker, at a steady beat. On a
// vault of 6,000 notes a look takes about 150 ms off the request loop, while
// Node's recursive watch spends about 230 ms on the request loop to set up,
// holds a watch per folder and misses changes on network shares.
import { buildRunner } from "./build_runner.js";
import { readScope } from "./scope_choice.js";

const setting = Number(process.env.TAVRO_MEMORY_LOOK_MS);
export const LOOK_EVERY_MS = Number.isFinite(setting) && setting > 0 ? setting : 30_000;

// Starts the looks; answers the function that stops them. A look reads the
// notes only in the worker, and builds what it queued unless the user is
// asked first.
export function watchNotes(context, every = LOOK_EVERY_MS) {
  const runner = buildRunner(context);
  const look = () => {
    const { confirmed, folders } = readScope(context.dataDir);
    if (!confirmed || folders.length === 0) return;
    runner.request({ root: null, scan: true, build: runner.buildsAfterScan(), quiet: true });
  };
  const timer = setInterval(look, every);
  timer.unref();
  runner.publishBuild();
  return () => clearInterval(timer);
}
