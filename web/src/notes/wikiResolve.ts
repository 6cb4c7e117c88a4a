// Finds the note a [[wiki link]] points at among the files of the notes index.
import type { IndexFile } from "./notesTypes";

export function linkKey(text: string): string {
  return text.trim().toLowerCase().replace(/\.(md|markdown|mdx)$/, "");
}

const lastSegment = (text: string) => text.split(/[/\\]/).pop() ?? "";

/** The path of the note the target names, or null; the earlier rule wins over file order. */
export function resolveWiki(files: readonly IndexFile[], target: string): string | null {
  const key = linkKey(target);
  const short = linkKey(lastSegment(target));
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
