// Forgetting a memory with a short window to take it back. The row hides at
// once; the deletion goes out when the window ends, or at once when the tab
// or the window closes, so a pending deletion is never lost. "Forgotten"
// shows only once the server said it deleted the memory; a failed deletion,
// or one that found nothing to delete, brings the row back with its error.
export const UNDO_MS = 5000;
export const NOT_FOUND = "Nothing was forgotten: that memory was not found.";

export type ForgetState = { phase: "pending" | "sending" | "forgotten"; error?: undefined } | { phase: "failed"; error: string };
export type Memory = { id: number | string; rule_id?: string | null };
export type ForgetSeams = {
  remove: (m: Memory) => Promise<unknown>;
  later: (run: () => void, ms: number) => unknown;
  cancel: (timer: unknown) => void;
  changed: (states: Map<string, ForgetState>) => void;
};

export const memoryKey = (m: Memory) => `${m.id}:${m.rule_id ?? ""}`;

export function forgetter(s: ForgetSeams) {
  const states = new Map<string, ForgetState>();
  const waiting = new Map<string, { memory: Memory; timer: unknown }>();
  const set = (key: string, state: ForgetState | null) => {
    if (state) states.set(key, state);
    else states.delete(key);
    s.changed(new Map(states));
  };
  const send = (key: string) => {
    const item = waiting.get(key);
    if (!item) return;
    waiting.delete(key);
    s.cancel(item.timer);
    set(key, { phase: "sending" });
    s.remove(item.memory).then(
      (answer) =>
        set(key, (answer as { deleted?: unknown } | null)?.deleted === true ? { phase: "forgotten" } : { phase: "failed", error: NOT_FOUND }),
      (e) => set(key, { phase: "failed", error: e instanceof Error && e.message ? e.message : "Could not forget that." }),
    );
  };
  return {
    forget(memory: Memory) {
      const key = memoryKey(memory);
      if (waiting.has(key)) return;
      waiting.set(key, { memory, timer: s.later(() => send(key), UNDO_MS) });
      set(key, { phase: "pending" });
    },
    undo(key: string) {
      const item = waiting.get(key);
      if (!item) return;
      waiting.delete(key);
      s.cancel(item.timer);
      set(key, null);
    },
    /** Sends every deletion still waiting for its window to end. */
    flush() {
      for (const key of [...waiting.keys()]) send(key);
    },
  };
}
