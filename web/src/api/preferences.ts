// The four interface preferences of the app root, and the page's small
// storage reads and writes that never throw.

export const THEMES = ["light", "dark"] as const;
export const PHASES = ["onboarding", "app"] as const;
export const AI_MODES = ["cloud", "local", "subscription"] as const;

export type Theme = (typeof THEMES)[number];
export type Phase = (typeof PHASES)[number];
export type AiMode = (typeof AI_MODES)[number];

type Preference<T extends string> = { param: string; key: string; fallback: T; values?: readonly T[] };

export const THEME: Preference<Theme> = { param: "theme", key: "tavro-theme", fallback: "light", values: THEMES };
export const PHASE: Preference<Phase> = { param: "screen", key: "tavro-phase", fallback: "onboarding", values: PHASES };
export const BRAIN: Preference<string> = { param: "brain", key: "tavro-brain", fallback: "off" };
export const AI_MODE: Preference<AiMode> = { param: "aiMode", key: "tavro-aiMode", fallback: "local", values: AI_MODES };

export const INITIAL_BUILD_KEY = "tavro-initial-build";
export const DEVICE_SETUP_SKIP_KEY = "tavro-device-setup-skip";
export const DEVICE_SETUP_PENDING_KEY = "tavro-device-setup-pending";

export function readStored(key: string, storage: Storage | undefined = safeLocal()): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string, storage: Storage | undefined = safeLocal()): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The value then lives only as long as the page's own state.
  }
}

export function removeStored(key: string, storage: Storage | undefined = safeLocal()): void {
  try {
    storage?.removeItem(key);
  } catch {
    // Nothing was kept then.
  }
}

function safeLocal(): Storage | undefined {
  try {
    return localStorage;
  } catch {
    return undefined;
  }
}

export function safeSession(): Storage | undefined {
  try {
    return sessionStorage;
  } catch {
    return undefined;
  }
}

export function queryParam(name: string): string | null {
  return new URLSearchParams(window.location.search).get(name);
}

/** The page's query parameter, else the stored value, else the default. */
export function readPreference<T extends string>(pref: Preference<T>): T {
  const accept = (v: string | null): v is T => v !== null && v !== "" && (!pref.values || pref.values.includes(v as T));
  const fromQuery = queryParam(pref.param);
  if (accept(fromQuery)) return fromQuery;
  const stored = readStored(pref.key);
  return accept(stored) ? stored : pref.fallback;
}

export function isAiMode(value: unknown): value is AiMode {
  return typeof value === "string" && (AI_MODES as readonly string[]).includes(value);
}

/** The first memory build after onboarding is under way; never pending again once done. */
export function markInitialBuildPending(): void {
  if (readStored(INITIAL_BUILD_KEY) !== "done") writeStored(INITIAL_BUILD_KEY, "pending");
}

/** Calls `listener` on the page's own change event and on a change made in another window. */
export function followStored(event: string, listener: () => void): () => void {
  window.addEventListener(event, listener);
  window.addEventListener("storage", listener);
  return () => {
    window.removeEventListener(event, listener);
    window.removeEventListener("storage", listener);
  };
}
