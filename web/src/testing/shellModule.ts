// Loads a page module afresh inside a fake desktop program whose commands
// answer through the given function.
import { vi } from "vitest";
import { checkCommandAnswer } from "./contracts";

export type Answerer = (name: string, args: Record<string, unknown>) => unknown;

/** An answer for checks that look only at what was sent: it is held to no contract. */
export const ANY_ANSWER: Answerer = () => ({ ok: true });

export async function loadInShell<T>(load: () => Promise<T>, answer: Answerer, label = "main") {
  const invoke = vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
    const value = await answer(name, args);
    if (answer !== ANY_ANSWER) checkCommandAnswer(name, value);
    return value;
  });
  const emit = vi.fn(async () => {});
  const listeners = new Map<string, (payload: unknown) => void>();
  const listen = vi.fn(async (event: string, cb: (payload: unknown) => void) => {
    listeners.set(event, cb);
    return () => listeners.delete(event);
  });
  window.__TAVRO__ = { invoke, listen, emit, label };
  vi.resetModules();
  const module = await load();
  return { module, invoke, emit, listeners };
}

/** Checks that load the page modules afresh are slow on a busy machine. */
export const LOAD_TIMEOUT_MS = 60_000;

/** How long a query waits for a screen that loads the first time it is shown. */
export const SCREEN_LOADED = { timeout: LOAD_TIMEOUT_MS };
