// The brain pages list as the reader shows it: names, groups, link targets
// and the date line.

export type BrainPage = { relPath: string; type?: string };

export const INDEX_PAGE = "INDEX.md";
export const IDENTITY_PAGE = "IDENTITY.md";

const lastPart = (relPath: string) => relPath.split("/").pop() ?? relPath;
const stem = (relPath: string) => lastPart(relPath).replace(/\.md$/i, "");
const capitalized = (name: string) => name.replace(/(^|\s)(\S)/g, (_m, space: string, ch: string) => space + ch.toUpperCase());

export function pageName(relPath: string): string {
  if (relPath === INDEX_PAGE) return "Index";
  if (relPath === IDENTITY_PAGE) return "About you";
  return capitalized(stem(relPath).replace(/-/g, " "));
}

/** The index and identity pages first, then one group per type in key order. */
export function groupPages(pages: BrainPage[]): { head: BrainPage[]; groups: [string, BrainPage[]][] } {
  const special = (p: BrainPage) => p.relPath === INDEX_PAGE || p.relPath === IDENTITY_PAGE;
  const groups = new Map<string, BrainPage[]>();
  for (const page of pages.filter((p) => !special(p))) {
    const type = page.type || "other";
    groups.set(type, [...(groups.get(type) ?? []), page]);
  }
  return { head: pages.filter(special), groups: [...groups.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)) };
}

export const slug = (text: string): string => text.toLowerCase().trim().replace(/[^a-z0-9]+/g, "-").replace(/^-+|-+$/g, "");

/** The listed page a wiki or relative link names, or null. */
export function resolvePageLink(target: string, pages: BrainPage[]): string | null {
  const cleaned = target.trim().replace(/^\.\//, "");
  if (pages.some((p) => p.relPath === cleaned)) return cleaned;
  const wanted = slug(cleaned);
  let found: string | null = null;
  for (const page of pages) if (stem(page.relPath).toLowerCase() === wanted) found = page.relPath;
  return found;
}

/** Inline code that holds a note's path (a folder part and a ".md" ending). */
export function isNotePathCode(text: string): boolean {
  const t = text.trim();
  return /[/\\]./.test(t) && /\.md$/i.test(t);
}

export function shortDate(value: unknown): string | null {
  if (value === null || value === undefined || value === "") return null;
  const date = new Date(value as string | number);
  if (Number.isNaN(date.getTime())) return null;
  return date.toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}
