// Which process runs the routines: our server while the window is open, else
// the background helper. The holder's process id and role sit in a file of
// the data folder. The server always takes it, and wakes a helper that held
// it with SIGUSR2 so the helper lets go at once; the helper takes it only
// when it is free or its holder is gone.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../../core/atomic_file.js";

export const LOCK_FILE = "routines.lock";

function lockPath(dataDir) {
  return path.join(dataDir, LOCK_FILE);
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === "EPERM";
  }
}

// { pid, role } of a living holder, else null.
export function lockHolder(dataDir) {
  let held;
  try {
    held = JSON.parse(fs.readFileSync(lockPath(dataDir), "utf8"));
  } catch {
    return null;
  }
  return Number.isInteger(held?.pid) && alive(held.pid) ? held : null;
}

// The server's way: the lock is ours, and a helper holding it is told.
export function takeLockForServer(dataDir, pid = process.pid) {
  const before = lockHolder(dataDir);
  writeFileAtomic(lockPath(dataDir), JSON.stringify({ pid, role: "server" }));
  if (before?.role === "helper" && before.pid !== pid) {
    try {
      process.kill(before.pid, "SIGUSR2");
    } catch {
      // It ended between the read and the signal.
    }
  }
}

// The helper's way: true when the lock was free (or its holder gone) and is now ours.
export function takeLockForHelper(dataDir, pid = process.pid) {
  const holder = lockHolder(dataDir);
  if (holder && holder.pid !== pid) return false;
  writeFileAtomic(lockPath(dataDir), JSON.stringify({ pid, role: "helper" }));
  return lockHolder(dataDir)?.pid === pid;
}

export function holdsLock(dataDir, pid = process.pid) {
  return lockHolder(dataDir)?.pid === pid;
}

export function releaseLock(dataDir, pid = process.pid) {
  if (holdsLock(dataDir, pid)) fs.rmSync(lockPath(dataDir), { force: true });
}
