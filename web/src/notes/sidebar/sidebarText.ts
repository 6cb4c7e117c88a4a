// The short texts the notes sidebar derives from paths and numbers.

const KIB = 1024;
const MIB = KIB * 1024;

/** A note's size as the listing shows it; nothing for an empty or unknown size. */
export function sizeText(size: unknown): string {
  if (typeof size !== "number" || !Number.isFinite(size) || size === 0) return "";
  if (size < KIB) return `${size} B`;
  if (size < MIB) return `${Math.round(size / KIB)} KB`;
  return `${(size / MIB).toFixed(1)} MB`;
}

export function lastSegment(path: string): string {
  const parts = path.split("/").filter((p) => p !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

/** The path with the home folder at its start written as "~". */
export function displayPath(path: string, home: string | null): string {
  const base = home ? home.replace(/\/+$/, "") : "";
  // Only a whole leading folder counts, so /home/ann2 never reads as ~2.
  if (base === "" || (path !== base && !path.startsWith(`${base}/`))) return path;
  return `~${path.slice(base.length)}`;
}

/** The display path of the folder holding a discovered folder. */
export function parentLine(display: string): string {
  const cut = display.lastIndexOf("/");
  const parent = cut < 0 ? "" : display.slice(0, cut);
  return parent === "" ? "~" : parent;
}

export const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function memoryBadgeTitle(n: number): string {
  return `${n} memor${plural(n, "y", "ies")} from this note`;
}

export type Crumb = { label: string; path: string };

/** The breadcrumb of a folder; with a scope folder it starts at that folder. */
export function breadcrumb(path: string, scopeRoot?: string): Crumb[] {
  const segments = path.split("/").filter((s) => s !== "");
  const crumbs = segments.map((label, i) => ({ label, path: `/${segments.slice(0, i + 1).join("/")}` }));
  if (!scopeRoot) return crumbs;
  const scopeDepth = scopeRoot.split("/").filter((s) => s !== "").length;
  return crumbs.slice(Math.max(0, scopeDepth - 1));
}

/** The text of a rejected call or a thrown failure. */
export function failureText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error) return failure.message;
  if (failure !== null && typeof failure === "object") {
    const { error, message } = failure as { error?: unknown; message?: unknown };
    if (typeof error === "string") return error;
    if (typeof message === "string") return message;
  }
  return String(failure ?? "");
}
