// A card's status: loaded when the card is shown, reloaded on demand, and
// polled while a condition holds. A late answer never replaces a newer one,
// and a poll waits for its call before the next one is timed.
import { useCallback, useEffect, useRef, useState } from "react";
import { settled, type Status } from "./cardText";

export function useCardStatus(load: () => Promise<Status>, standIn: Status) {
  const [status, setStatus] = useState<Status | null>(null);
  const sequence = useRef(0);
  const alive = useRef(true);
  const loadRef = useRef(load);
  loadRef.current = load;
  const standInRef = useRef(standIn);

  const reload = useCallback(async (call?: () => Promise<Status>) => {
    const mine = ++sequence.current;
    const answer = await settled(call ?? loadRef.current, standInRef.current);
    if (alive.current && mine === sequence.current) setStatus(answer);
    return answer;
  }, []);

  useEffect(() => {
    alive.current = true;
    void reload();
    return () => {
      alive.current = false;
    };
  }, [reload]);

  return { status, setStatus, reload };
}

/**
 * Runs `tick` every `ms` while `ms` is not null: each run is awaited before
 * the next one is timed, so slow answers never pile up.
 */
export function usePolling(ms: number | null, tick: () => Promise<unknown>): void {
  const tickRef = useRef(tick);
  tickRef.current = tick;
  useEffect(() => {
    if (ms === null) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout>;
    const next = () => {
      timer = setTimeout(async () => {
        await Promise.resolve()
          .then(() => tickRef.current())
          .catch(() => undefined);
        if (!stopped) next();
      }, ms);
    };
    next();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [ms]);
}

/** Runs an action with the card's busy flag set and its message cleared first. */
export function useBusy() {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const run = useCallback(async (action: () => Promise<void>) => {
    setBusy(true);
    setMessage(null);
    try {
      await action();
    } finally {
      setBusy(false);
    }
  }, []);
  return { busy, message, setMessage, run };
}
