// Finds a named setting inside a settings page, scrolls to it and lights it
// for a moment. Pages draw late (their answers arrive after the first
// render), so the finder keeps looking for a short while.

// A heading drawn outside the settings kit marks itself with `data-setting`.
const CANDIDATES = ".b-label, .b-row-title, .b-choice .t, h2, .a-h1, .b-sub-name, label, [data-setting]";
const ROW = ".b-row, .b-choice, .b-sub";
export const FLASH_CLASS = "b-flash";
export const TRY_EVERY_MS = 100;
export const TRIES = 30;
export const FLASH_MS = 1800;

const squeeze = (text: string | null) => (text ?? "").replace(/\s+/g, " ").trim().toLowerCase();

/** The element to scroll to and the elements to light, or null when the page has no such label yet. */
export function findSettingsTarget(root: ParentNode, anchor: string): { target: Element; lit: Element[] } | null {
  const wanted = anchor.trim().toLowerCase();
  if (wanted === "") return null;
  const candidates = [...root.querySelectorAll(CANDIDATES)];
  const match = candidates.find((el) => squeeze(el.textContent) === wanted)
    ?? candidates.find((el) => squeeze(el.textContent).startsWith(wanted));
  if (!match) return null;
  if (match.classList.contains("b-label")) {
    const next = match.nextElementSibling;
    return { target: match, lit: next ? [match, next] : [match] };
  }
  const row = match.closest(ROW) ?? match;
  return { target: row, lit: [row] };
}

export type AnchorSeams = {
  every: (fn: () => void, ms: number) => () => void;
  after: (fn: () => void, ms: number) => () => void;
  reducedMotion: () => boolean;
};

const realSeams: AnchorSeams = {
  every: (fn, ms) => {
    const id = setInterval(fn, ms);
    return () => clearInterval(id);
  },
  after: (fn, ms) => {
    const id = setTimeout(fn, ms);
    return () => clearTimeout(id);
  },
  reducedMotion: () => typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches,
};

/** Looks for the anchor until found or given up; the answer stops the search and unlights at once. */
export function seekSettingsTarget(root: () => ParentNode | null, anchor: string, seams: AnchorSeams = realSeams): () => void {
  let tries = 0;
  let lit: Element[] = [];
  let stopFlash: (() => void) | null = null;
  const unlight = () => {
    for (const el of lit) el.classList.remove(FLASH_CLASS);
    lit = [];
  };
  const stopLooking = seams.every(() => {
    tries += 1;
    const scope = root();
    const found = scope ? findSettingsTarget(scope, anchor) : null;
    if (!found && tries < TRIES) return;
    stopLooking();
    if (!found) return;
    found.target.scrollIntoView?.({ block: "center", behavior: seams.reducedMotion() ? "auto" : "smooth" });
    lit = found.lit;
    for (const el of lit) el.classList.add(FLASH_CLASS);
    stopFlash = seams.after(unlight, FLASH_MS);
  }, TRY_EVERY_MS);
  return () => {
    stopLooking();
    stopFlash?.();
    unlight();
  };
}
