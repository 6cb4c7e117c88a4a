// Automatic reading: every so often each connected connector whose automatic
// reading is on and whose cadence has passed since its last automatic read
// starts a read. Only the user's own switch turns automatic reading on or
// off: nothing here, and no read, ever changes it.
import { readConnector, changeConnector } from "./state.js";
import { startScan } from "./scans.js";

export const DAY_MS = 24 * 60 * 60 * 1000;
export const AUTO_CHECK_MS = 10 * 60 * 1000;

// `readers` are { name, read(context, progress) } with either cadenceDays
// (the default of a cadence the user may change) or everyMs (a fixed
// interval, for mail that should arrive soon). Answers the names whose read
// was started.
export function autoReadDue(context, readers, now = Date.now()) {
  const started = [];
  for (const reader of readers) {
    const state = readConnector(context.db, reader.name);
    if (!state.connected || !state.auto) continue;
    const cadence = state.cadenceDays > 0 ? state.cadenceDays : reader.cadenceDays;
    const interval = reader.everyMs ?? cadence * DAY_MS;
    if (state.lastAutoAt !== null && state.lastAutoAt + interval > now) continue;
    const scan = startScan(context, reader.name, (progress) => reader.read(context, progress));
    if (scan === null) continue;
    changeConnector(context.db, reader.name, { lastAutoAt: now });
    started.push(reader.name);
  }
  return started;
}

export function startAutoReading(context, readers, { every = AUTO_CHECK_MS } = {}) {
  const timer = setInterval(() => autoReadDue(context, readers), every);
  timer.unref();
  return () => clearInterval(timer);
}
