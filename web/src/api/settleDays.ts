// After how many days a finished thread that was read moves to Settled by
// itself: kept in local storage and followed by every window.
import { useSyncExternalStore } from "react";
import { followStored, readStored, writeStored } from "./preferences";

const KEY = "tavro.settleDays";
const EVENT = "tavro:settle-days";
export const SETTLE_CHOICES = [0, 3, 7, 14, 30];
const FALLBACK = 7;

export function readSettleDays(): number {
  const stored = readStored(KEY);
  const n = Number(stored);
  return stored !== null && stored !== "" && SETTLE_CHOICES.includes(n) ? n : FALLBACK;
}

export function writeSettleDays(days: number): void {
  writeStored(KEY, String(SETTLE_CHOICES.includes(days) ? days : FALLBACK));
  window.dispatchEvent(new Event(EVENT));
}

const subscribe = (onChange: () => void) => followStored(EVENT, onChange);

export function useSettleDays(): number {
  return useSyncExternalStore(subscribe, readSettleDays);
}
