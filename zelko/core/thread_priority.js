// Background threads (memory builds, the entity graph, index builds) run at
// a lower priority than the request loop, so a chat's first words never
// wait for a build's CPU. Linux gives each thread its own nice value: the
// calling thread's id comes from /proc/thread-self, and only that thread
// is lowered.
import fs from "node:fs";
import os from "node:os";

export const BACKGROUND_NICE = 10;

// The kernel's id of the calling thread, or null where there is none to read.
export function threadId() {
  try {
    const id = Number(fs.readlinkSync("/proc/thread-self").split("/").pop());
    return Number.isInteger(id) && id > 0 ? id : null;
  } catch {
    return null;
  }
}

// Lowers the calling thread to the background priority (never raises it);
// answers whether the thread now runs at it or lower.
export function lowerThisThread(nice = BACKGROUND_NICE) {
  const id = threadId();
  if (id === null) return false;
  try {
    if (os.getPriority(id) < nice) os.setPriority(id, nice);
    return os.getPriority(id) >= nice;
  } catch {
    return false;
  }
}
