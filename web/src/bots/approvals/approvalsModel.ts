// Counting what waits on the approvals screen, and the sets whose last piece
// was just decided, which stay in the waiting part a moment longer.
import type { Approvals } from "../data/useBotsData";

export const SETTLE_MS = 4500;
export const CHEER_WINDOW_MS = 20_000;
export const CHEER_MS = 2600;

export type ContentSet = { id: string; bot?: { id?: string; name?: string } | string; name?: string; created_at?: number; waiting?: number };

export function totalWaiting(answer: Approvals | null): number {
  if (!answer) return 0;
  const items = (answer.items ?? []).filter((i) => !i.stale).length;
  const sets = (answer.content?.sets ?? []).reduce((n: number, s: ContentSet) => n + ((s.waiting ?? 0) > 0 ? s.waiting! : 0), 0);
  return items + sets;
}

/** Set ids whose waiting count dropped from above 0 to 0 between two answers. */
export function justSettled(before: ContentSet[], after: ContentSet[]): string[] {
  const was = new Map(before.map((s) => [s.id, s.waiting ?? 0]));
  return after.filter((s) => (was.get(s.id) ?? 0) > 0 && (s.waiting ?? 0) <= 0).map((s) => s.id);
}

export function splitSets(sets: ContentSet[], settling: Set<string>) {
  const waiting = sets.filter((s) => (s.waiting ?? 0) > 0 || settling.has(s.id));
  return { waiting, done: sets.filter((s) => !waiting.includes(s)) };
}

export const GROUPS: [string, string][] = [["today", "Today"], ["week", "Earlier this week"], ["older", "Older"]];
