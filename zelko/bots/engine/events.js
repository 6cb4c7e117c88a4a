// The numbered events of each run (start, text, status, thinking, step,
// approval, end, title) that bots_wait hands out. A wait is a promise on a
// timer, so a long poll holds no thread and the request loop keeps serving.
export const MAX_WAIT_MS = 25_000;
export const DEFAULT_WAIT_MS = 8000;
// Finished runs keep their events for late pollers; the oldest are dropped.
export const KEPT_FINISHED_RUNS = 500;

export function createRunEvents() {
  const runs = new Map();
  const finished = [];

  function wake(log) {
    for (const resolve of log.waiters) resolve();
    log.waiters.clear();
  }

  return {
    open(runId) {
      if (!runs.has(runId)) runs.set(runId, { events: [], seq: 0, active: true, waiters: new Set() });
    },
    emit(runId, type, data = {}) {
      const log = runs.get(runId);
      if (!log || !log.active) return;
      log.seq += 1;
      log.events.push({ seq: log.seq, type, data });
      wake(log);
    },
    close(runId) {
      const log = runs.get(runId);
      if (!log || !log.active) return;
      log.active = false;
      wake(log);
      finished.push(runId);
      while (finished.length > KEPT_FINISHED_RUNS) runs.delete(finished.shift());
    },
    isActive(runId) {
      return runs.get(runId)?.active === true;
    },
    // Events after `after`, at once when there are any or the run is over,
    // else as soon as one comes or `waitMs` has passed.
    async wait(runId, after, waitMs = DEFAULT_WAIT_MS) {
      const log = runs.get(runId);
      if (!log) return { events: [], active: false };
      const pending = () => log.events.filter((event) => event.seq > after);
      const deadline = Date.now() + Math.min(waitMs, MAX_WAIT_MS);
      while (pending().length === 0 && log.active && Date.now() < deadline) {
        let timer;
        let wakeUp;
        await new Promise((resolve) => {
          wakeUp = resolve;
          log.waiters.add(resolve);
          timer = setTimeout(resolve, deadline - Date.now());
        });
        clearTimeout(timer);
        log.waiters.delete(wakeUp);
      }
      return { events: pending(), active: log.active };
    },
  };
}
