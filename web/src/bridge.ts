// The page's one entry point to the desktop program's command bridge. The
// program puts `window.__TAVRO__` into the top frame of its own pages; in a
// plain browser it is missing and `hasBridge` is false.

export type Unlisten = () => void;

interface TavroBridge {
  readonly label: string;
  invoke(name: string, args?: unknown): Promise<unknown>;
  emit(event: string, payload?: unknown, target?: string): Promise<unknown>;
  listen(event: string, callback: (payload: unknown) => void): Unlisten;
}

declare global {
  interface Window {
    __TAVRO__?: TavroBridge;
  }
}

function bridge(): TavroBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__TAVRO__;
}

export const hasBridge: boolean = bridge() !== undefined;

const NO_BRIDGE = "The Tavro desktop program is not around this page.";

// Resolves with the command's answer; rejects with its error text.
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bridge();
  if (!b) return Promise.reject(NO_BRIDGE);
  return b.invoke(name, args) as Promise<T>;
}

// To every window, or to the window labelled `target`.
export function emit(event: string, payload?: unknown, target?: string): Promise<void> {
  const b = bridge();
  if (!b) return Promise.reject(NO_BRIDGE);
  return b.emit(event, payload, target).then(() => undefined);
}

export function listen<T = unknown>(event: string, callback: (payload: T) => void): Unlisten {
  const b = bridge();
  if (!b) return () => {};
  return b.listen(event, callback as (payload: unknown) => void);
}

// The label of the window showing this page ("main", "spine", "spine-fly"),
// or null in a plain browser.
export function windowLabel(): string | null {
  return bridge()?.label ?? null;
}
