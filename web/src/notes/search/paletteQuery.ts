// What the search palette makes of its query: the term it searches, whether
// it filters by tag, and which actions the query matches.
import { pathLeaf } from "../text/noteText";

export type PaletteAction = { label: string; target: string };

export const PALETTE_ACTIONS: readonly PaletteAction[] = [
  { label: "Dashboard", target: "dashboard" },
  { label: "Memories", target: "memories" },
  { label: "Library", target: "library" },
  { label: "Inbox", target: "inbox" },
  { label: "Settings", target: "settings" },
  { label: "Quick capture", target: "capture" },
  { label: "Forget or update…", target: "memories" },
];

export type PaletteTerm = { tag: boolean; term: string };

export function paletteTerm(query: string): PaletteTerm {
  const trimmed = query.trim();
  return trimmed.startsWith("#") ? { tag: true, term: trimmed.slice(1).trim() } : { tag: false, term: trimmed };
}

// Shorter terms match too much of every note to be worth a search.
export const MIN_TERM_LENGTH = 2;

export function isSearchable(term: string): boolean {
  return [...term].length >= MIN_TERM_LENGTH;
}

/**
 * How far apart the query's letters lie in the label, in order: the letters
 * skipped between consecutive finds (those before the first are free), or
 * null when the label lacks one of them.
 */
export function fuzzyScore(query: string, label: string): number | null {
  const q = [...query.toLowerCase()];
  const l = [...label.toLowerCase()];
  let score = 0;
  let previous = -1;
  for (const ch of q) {
    const found = l.indexOf(ch, previous + 1);
    if (found < 0) return null;
    if (previous >= 0) score += found - previous - 1;
    previous = found;
  }
  return score;
}

// The raw query decides, untrimmed: a space is a letter to find like any other.
export function matchActions(query: string, table: readonly PaletteAction[] = PALETTE_ACTIONS): PaletteAction[] {
  if (query === "" || paletteTerm(query).tag) return [...table];
  return table.map((action) => ({ action, score: fuzzyScore(query, action.label) }))
    .filter((row): row is { action: PaletteAction; score: number } => row.score !== null)
    .sort((a, b) => a.score - b.score)
    .map((row) => row.action);
}

export type NoteHit = { path: string; rel?: string; title?: string; snippet?: string; score?: unknown };

export function hitFileName(hit: NoteHit): string {
  return pathLeaf(hit.rel || hit.path || "");
}

export function hitMatchText(hit: NoteHit, semantic: boolean): string {
  return semantic && typeof hit.score === "number" ? ` · ${Math.round(hit.score * 100)}% match` : "";
}
