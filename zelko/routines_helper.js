// The background helper: runs the bots' routines while the window is closed.
// A user service starts it; it waits until our server is not running, then
// runs the engine and its routine scheduler on the same data folder. When the
// server starts again it takes the routines back: the helper ends, and its
// service starts it again to wait.
import { dataDir } from "./core/data_dir.js";
import { openDatabase } from "./core/db.js";
import { log } from "./core/log.js";
import { migrate } from "./core/migrate.js";
import { errorText } from "./core/reply.js";
import { engineOf } from "./bots/engine/engine.js";
import { stop as stopBots } from "./bots/index.js";
import { clearHelperPid, writeHelperPid } from "./bots/routines/helper_service.js";
import { holdsLock, releaseLock, takeLockForHelper } from "./bots/routines/scheduler_lock.js";
import { SUBSYSTEMS } from "./subsystems.js";

const WAIT_MS = Number(process.env.TAVRO_HELPER_POLL_MS) || 30_000;
const folder = dataDir();
let context = null;

async function end(code) {
  if (context) {
    await Promise.race([stopBots(context), new Promise((resolve) => setTimeout(resolve, 2000))]).catch(() => {});
    releaseLock(folder);
    context.db.close();
  }
  clearHelperPid(folder);
  process.exit(code);
}

function begin() {
  const db = openDatabase(folder);
  migrate(db, SUBSYSTEMS);
  context = { db, dataDir: folder, log };
  engineOf(context);
  log("the background helper runs the routines");
}

function check() {
  if (!context) {
    if (takeLockForHelper(folder)) begin();
  } else if (!holdsLock(folder)) {
    log("the server took the routines back");
    void end(0);
  }
}

process.on("SIGTERM", () => void end(0));
process.on("SIGINT", () => void end(0));
process.on("SIGUSR2", check);
try {
  writeHelperPid(folder);
  check();
} catch (error) {
  log(`the background helper cannot start: ${errorText(error)}`);
  process.exit(1);
}
setInterval(() => {
  try {
    check();
  } catch (error) {
    log(`the background helper stops: ${errorText(error)}`);
    void end(1);
  }
}, WAIT_MS);
