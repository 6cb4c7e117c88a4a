// The optimistic overlay of a bot's thread marks: a local change shows at
// once and yields as soon as the server holds a newer entry for that run. A
// change whose route failed is taken back, so the screen never shows a mark
// the server did not take.
import type { RunState } from "./threadModel";

export const OVERLAY_MAPS = ["names", "pins", "unread", "snooze", "keep", "skips"] as const;
export type OverlayMap = (typeof OVERLAY_MAPS)[number];

export type OverlayEntry = { v: unknown; at: number };
export type Overlay = { bot: string | null } & Record<OverlayMap, Record<string, OverlayEntry>>;
export type MarkMaps = Record<OverlayMap | "closed", Record<string, unknown>>;

export function emptyOverlay(bot: string | null = null): Overlay {
  return { bot, names: {}, pins: {}, unread: {}, snooze: {}, keep: {}, skips: {} };
}

/** The stamp of a server entry: a bare number is its own stamp, an array holds it second. */
export function entryStamp(entry: unknown): number {
  if (typeof entry === "number") return entry;
  if (Array.isArray(entry)) return Number(entry[1]) || 0;
  return 0;
}

/** Sets `v` (null removes) for each run; an entry for another bot starts a fresh overlay. */
export function setOverlay(overlay: Overlay, bot: string, map: OverlayMap, runs: string[], v: unknown, at: number): Overlay {
  const base = overlay.bot === bot ? overlay : emptyOverlay(bot);
  const entries = { ...base[map] };
  for (const run of runs) entries[run] = { v, at };
  return { ...base, [map]: entries };
}

/** Takes back the entries set at `at` for these runs, leaving any later change alone. */
export function rollBackOverlay(overlay: Overlay, bot: string, map: OverlayMap, runs: string[], at: number): Overlay {
  if (overlay.bot !== bot) return overlay;
  const entries = { ...overlay[map] };
  let changed = false;
  for (const run of runs) {
    if (entries[run]?.at === at) {
      delete entries[run];
      changed = true;
    }
  }
  return changed ? { ...overlay, [map]: entries } : overlay;
}

function mergeOne(server: Record<string, unknown> | undefined, local: Record<string, OverlayEntry>) {
  const merged: Record<string, unknown> = { ...(server ?? {}) };
  for (const [run, entry] of Object.entries(local)) {
    if (entry.at < entryStamp(merged[run])) continue;
    if (entry.v === null) delete merged[run];
    else merged[run] = entry.v;
  }
  return merged;
}

/** The run state's marks with the overlay (for `bot`) and the local closed stamps applied. */
export function mergeMarks(state: RunState | null, overlay: Overlay, bot: string | null, localClosed: Record<string, number>): MarkMaps {
  const local = overlay.bot === bot ? overlay : emptyOverlay(bot);
  const maps = {} as MarkMaps;
  for (const map of OVERLAY_MAPS) maps[map] = mergeOne(state?.[map], local[map]);
  maps.closed = { ...(state?.closed ?? {}), ...localClosed };
  return maps;
}

/** The entry with the highest stamp among a thread's runs. */
export function newestEntry(map: Record<string, unknown>, thread: { run: string; runs: string[] }): unknown {
  let best: unknown;
  let bestStamp = -Infinity;
  for (const run of new Set([thread.run, ...thread.runs])) {
    if (!(run in map)) continue;
    const stamp = entryStamp(map[run]);
    if (stamp > bestStamp) {
      best = map[run];
      bestStamp = stamp;
    }
  }
  return best;
}
