// The one recording of the page, whichever screen started it: its status,
// its automatic stop, and its result, handed to whoever shows it or kept in
// the saved draft when nobody does.
import { useSyncExternalStore } from "react";
import { readDictationDraft, writeDictationDraft, joinDictationText } from "./dictationDraft";
import { DICTATION_ERRORS, type DictationError } from "./errors";
import { clearDictationToken } from "./speechToken";
import { startDictation, type DictationHandle, type DictationUpdate } from "./startDictation";

export type DictationStatus = "idle" | "starting" | "recording" | "finishing";
export type DictationSnapshot = { status: DictationStatus; startedAt: number; live: DictationUpdate };
export type DictationResult = { heard: string; error: DictationError | null; stage: "start" | "during" | "stop"; inDraft: boolean };

/** Seconds after which a recording stops by itself. */
export const DICTATION_LIMIT_S = 900;
const EMPTY_LIVE: DictationUpdate = { finalText: "", interim: "" };

let snapshot: DictationSnapshot = { status: "idle", startedAt: 0, live: EMPTY_LIVE };
let current: { handle: DictationHandle } | null = null;
let autoStop: ReturnType<typeof setTimeout> | null = null;
let handler: ((result: DictationResult) => void) | null = null;
const undelivered: DictationResult[] = [];
const listeners = new Set<() => void>();

function set(next: Partial<DictationSnapshot>): void {
  snapshot = { ...snapshot, ...next };
  for (const listener of listeners) listener();
}

const idle = () => set({ status: "idle", startedAt: 0, live: EMPTY_LIVE });

function clearAutoStop(): void {
  if (autoStop !== null) clearTimeout(autoStop);
  autoStop = null;
}

function deliver(result: Omit<DictationResult, "inDraft">): void {
  if (result.error?.code === DICTATION_ERRORS.SIGN_IN) clearDictationToken();
  if (handler !== null) {
    handler({ ...result, inDraft: false });
    return;
  }
  const inDraft = result.heard.trim() !== "";
  if (inDraft) writeDictationDraft(joinDictationText(readDictationDraft(), result.heard));
  undelivered.push({ ...result, inDraft });
}

function end(heard: string, error: DictationError | null, stage: DictationResult["stage"]): void {
  current = null;
  clearAutoStop();
  idle();
  deliver({ heard, error, stage });
}

export async function beginDictation(): Promise<void> {
  if (snapshot.status !== "idle") return;
  set({ status: "starting", startedAt: 0, live: EMPTY_LIVE });
  const mine: { handle: DictationHandle | null } = { handle: null };
  let started = false;
  let early: { error: DictationError; heard: string } | null = null;
  try {
    const handle = await startDictation({
      onUpdate: (live) => {
        if (snapshot.status === "starting" || current?.handle === mine.handle) set({ live });
      },
      onError: (error, heard) => {
        if (!started) early = { error, heard };
        else if (current?.handle === mine.handle) end(heard, error, "during");
      },
    });
    mine.handle = handle;
    started = true;
    if (early !== null) {
      const kept: { error: DictationError; heard: string } = early;
      end(kept.heard, kept.error, "during");
      return;
    }
    current = { handle };
    set({ status: "recording", startedAt: Date.now() });
    autoStop = setTimeout(() => void finishDictation(), DICTATION_LIMIT_S * 1000);
  } catch (error) {
    end("", error as DictationError, "start");
  }
}

export async function finishDictation(): Promise<void> {
  const recording = current;
  if (recording === null || snapshot.status !== "recording") return;
  clearAutoStop();
  set({ status: "finishing" });
  let heard = "";
  let failure: DictationError | null = null;
  try {
    heard = await recording.handle.stop();
  } catch (error) {
    failure = error as DictationError;
  }
  if (current === recording) end(heard, failure, "stop");
}

export function cancelDictation(): void {
  const recording = current;
  current = null;
  clearAutoStop();
  recording?.handle.cancel();
  idle();
}

export function setDictationResultHandler(next: (result: DictationResult) => void): () => void {
  handler = next;
  for (const result of undelivered.splice(0)) next(result);
  return () => {
    if (handler === next) handler = null;
  };
}

export function useDictationStatus(): DictationSnapshot {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => snapshot,
  );
}
