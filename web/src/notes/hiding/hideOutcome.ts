// What the answers of hiding and un-hiding say. The commands answer their
// failures (ok false, an error text) rather than rejecting, so a screen reads
// the answer, not only a rejection.

export type CascadeOutcome = { hidden: boolean; alert: string | null };

const record = (answer: unknown) => (answer ?? {}) as Record<string, unknown>;

const firstText = (...texts: unknown[]) => texts.find((t): t is string => typeof t === "string" && t !== "");

// Every answer carries the lists as they stand after the call; a path that is
// not in them was not hidden.
function missingFromLists(ignore: unknown, path: string): boolean {
  if (ignore === null || typeof ignore !== "object") return false;
  const lists = record(ignore);
  return !["files", "folders"].some((name) => Array.isArray(lists[name]) && (lists[name] as unknown[]).includes(path));
}

/** Whether `ignoreCascade` hid the path, and what the user must be told. */
export function cascadeOutcome(answer: unknown, path: string): CascadeOutcome {
  const a = record(answer);
  if (a.ok !== false) return { hidden: true, alert: null };
  const why = firstText(a.error, a.memError, a.indexError);
  if (missingFromLists(a.ignore, path)) return { hidden: false, alert: `Could not hide this item: ${why ?? "unknown error"}` };
  if (why === undefined) return { hidden: true, alert: null };
  return {
    hidden: true,
    alert: `Hidden, but some cleanup did not finish: ${why}\nTry un-ignoring and ignoring again, or restart the brain.`,
  };
}

/** The alert for an `unignoreReprocess` answer that reports a failure, if any. */
export function unhideFailureText(answer: unknown): string | null {
  const a = record(answer);
  const failed = a.ok === false || (a.unavailable === true && typeof a.error === "string");
  if (!failed) return null;
  return `Could not show this item again: ${firstText(a.error) ?? "unknown error"}`;
}
