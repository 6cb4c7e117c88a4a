// Finds the note a [[wiki link]] points at among the files of the notes index.
import { displayName, pathLeaf } from "./noteText";
import type { IndexFile } from "./notesTypes";

export function linkKey(text: string): string {
  return displayName(text.trim().toLowerCase());
}

/** The path of the note the target names, or null; the earlier rule wins over file order. */
export function resolveWiki(files: readonly IndexFile[], target: string): string | null {
  const key = linkKey(target);
  const short = linkKey(pathLeaf(target));
  const rules: ((f: IndexFile) => boolean)[] = [
    (f) => linkKey(f.base) === key,
    (f) => linkKey(f.title) === key,
    (f) => linkKey(f.rel) === key,
    (f) => linkKey(f.base) === short,
    (f) => linkKey(f.title) === short,
    (f) => linkKey(f.rel).endsWith(`/${short}`),
  ];
  for (const rule of rules) {
    const found = files.find(rule);
    if (found) return found.path;
  }
  return null;
}
