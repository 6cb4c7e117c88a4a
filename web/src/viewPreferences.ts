// Two view choices kept in the page's local storage: the classic view, and
// which workspace the app opens on.

const CLASSIC_KEY = "tavro-classic-view";
const START_ON_KEY = "tavro-start-on";

export type StartOn = "memory" | "bots";

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // The choice then lasts only until the page reloads.
  }
}

export function isClassicView(): boolean {
  return read(CLASSIC_KEY) === "1";
}

export function setClassicView(classic: boolean): void {
  write(CLASSIC_KEY, classic ? "1" : "0");
  window.dispatchEvent(new Event("tavro:view-mode"));
}

export function startOn(): StartOn {
  return read(START_ON_KEY) === "memory" ? "memory" : "bots";
}

export function setStartOn(where: StartOn): void {
  const value: StartOn = where === "memory" ? "memory" : "bots";
  write(START_ON_KEY, value);
  window.dispatchEvent(new CustomEvent("tavro:start-on", { detail: value }));
}
