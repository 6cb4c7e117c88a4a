// The folders the memory is made from and the folder it keeps its files in,
// read and changed through one routine that the classic settings and the
// privacy page share; each shows it with its own words.
import { type KeyboardEvent, useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api/apiObject";
import { chooseFolder } from "../../api/windowControls";
import { platformKind, type PlatformKind } from "../../ui/platformWording";
import { isNumber, isObject } from "./answers";
import { useSequence } from "./useSequence";

export type ScopeLocation = { label: string; kind: string; path: string; reachable: boolean };
export type MemoryScope = { locations: ScopeLocation[]; wholeHome: boolean; store: { dir: string; isDefault: boolean } };
export type ScopeOp = "add" | "remove" | "store_set" | "legacy_move";
export type ScopeAnswer = { ok?: unknown; error?: unknown; moved?: unknown; skipped?: unknown; building?: unknown; memoriesDropped?: unknown };
export type SuccessText = string | ((answer: ScopeAnswer) => string);

const countIn = (value: unknown): number => (isNumber(value) ? value : 0);

/** The "get" answer as the screens show it, or none when it cannot be read. */
export function readScope(answer: unknown): MemoryScope | null {
  if (!isObject(answer) || answer.unavailable) return null;
  const locations = (Array.isArray(answer.locations) ? answer.locations : []).filter(isObject).map((l) => ({
    label: typeof l.label === "string" ? l.label : String(l.path ?? ""),
    kind: typeof l.kind === "string" ? l.kind : "",
    path: typeof l.path === "string" ? l.path : "",
    reachable: l.reachable !== false,
  }));
  const store = isObject(answer.store) ? answer.store : {};
  return {
    locations,
    wholeHome: answer.wholeHome === true,
    store: { dir: typeof store.dir === "string" ? store.dir : "", isDefault: store.isDefault !== false },
  };
}

/** How many old PDF copies to offer moving, or none when the scan failed or found nothing. */
export function legacyCount(answer: unknown): number | null {
  if (!isObject(answer) || answer.error || !(countIn(answer.count) > 0)) return null;
  return answer.count;
}

const KIND_LABELS: Record<string, string> = { drive: "Drive", network: "Network", volume: "Drive" };
export const kindLabel = (kind: string): string | null => KIND_LABELS[kind] ?? null;

export const plural = (count: number, one: string, many = `${one}s`) => `${count} ${count === 1 ? one : many}`;

/** "Memory folder changed.", with how many files moved along when any did. */
export const storeChangedText = (answer: ScopeAnswer): string => {
  const moved = countIn(answer.moved);
  return moved > 0 ? `Memory folder changed. Moved ${plural(moved, "file")}.` : "Memory folder changed.";
};

export const movedNotesText = (answer: ScopeAnswer): string =>
  `Moved ${plural(countIn(answer.moved), "note")} into the memory folder.`;

export const skippedCount = (answer: ScopeAnswer): number => countIn(answer.skipped);

// What a change of the locations did, as its answer tells: a build started, memories dropped.
export const ADDED = (answer: ScopeAnswer) => (answer.building === true ? "Added. Tavro is reading it now." : "Added.");
export const REMOVED = (answer: ScopeAnswer) => {
  const dropped = countIn(answer.memoriesDropped);
  return dropped > 0 ? `Removed, with the ${plural(dropped, "memory", "memories")} made from it.` : "Removed.";
};
export const BACK_TO_DEFAULT = "Back to the default memory folder.";
export const DID_NOT_WORK = "That did not work.";
export const ADD_TITLE = "Add a folder for Tavro to read";
export const STORE_TITLE = "Choose the Tavro memory folder";

export const removeTooltip = (count: number) =>
  count < 2 ? "Add another folder first" : "Stop reading this folder. The memories made from it go too.";

export const pathExample = (kind: PlatformKind = platformKind()) =>
  kind === "windows" ? "D:\\Notes or \\\\server\\share" : kind === "mac" ? "/Volumes/Drive/Notes" : "/mnt/Drive/Notes";

/** One folder from the system's folder dialog; none when cancelled or when the dialog fails. */
export const pickFolder = (title: string): Promise<string | null> =>
  chooseFolder(title).then((path) => (typeof path === "string" && path !== "" ? path : null), () => null);

async function send(op: string, folders: string[] | null): Promise<ScopeAnswer> {
  try {
    const answer = await api.memoryScope(op, folders);
    return isObject(answer) ? answer : {};
  } catch (e) {
    return { ok: false, error: e instanceof Error ? e.message : String(e) };
  }
}

export function useMemoryScope() {
  const [scope, setScope] = useState<MemoryScope | null>(null);
  const [legacy, setLegacy] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [typed, setTyped] = useState("");
  const { shown, begin } = useSequence();
  const running = useRef(false);

  const load = useCallback(async () => {
    const current = begin();
    const read = readScope(await send("get", null));
    if (current() && read) setScope(read);
    const scan = await send("legacy_scan", null);
    if (current()) setLegacy(legacyCount(scan));
    // `begin` reads only refs, so the first one serves every render.
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  /** Runs one change; answers whether it went through (a refused second change counts as not). */
  const change = async (op: ScopeOp, path: string | null, success: SuccessText): Promise<boolean> => {
    if (running.current) return false;
    running.current = true;
    setBusy(true);
    setMessage(null);
    setError(null);
    const answer = await send(op, path === null ? [] : [path]);
    running.current = false;
    if (!shown.current) return answer.ok !== false;
    setBusy(false);
    if (answer.ok === false) {
      setError(typeof answer.error === "string" && answer.error !== "" ? answer.error : DID_NOT_WORK);
      return false;
    }
    setMessage(typeof success === "function" ? success(answer) : success);
    void load();
    return true;
  };

  // The pasted path is emptied only once the program took it.
  const addTyped = async () => {
    const path = typed.trim();
    if (path && (await change("add", path, ADDED))) setTyped("");
  };
  const addPicked = async () => {
    const path = await pickFolder(ADD_TITLE);
    if (path) await change("add", path, ADDED);
  };
  const changeStore = async () => {
    const path = await pickFolder(STORE_TITLE);
    if (path) await change("store_set", path, storeChangedText);
  };
  const onPathKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") void addTyped();
  };

  return {
    scope, legacy, busy, message, error, change, hideLegacy: () => setLegacy(null),
    typed, setTyped, addTyped, addPicked, changeStore, onPathKey,
    remove: (path: string) => change("remove", path, REMOVED),
    useDefault: () => change("store_set", null, BACK_TO_DEFAULT),
  };
}

export type MemoryScopeState = ReturnType<typeof useMemoryScope>;
