// The text rules of the Markdown view of bot replies: where a long answer
// folds, how an image source resolves against the bot's folder, and which
// names read as platform pills.
import { localFileUrl } from "../ui";

export const FOLD_AT = 2200;
const FOLD_MIN = FOLD_AT * 1.4;

/** Head and rest of a long text, cut at the first blank line outside code after 2200 characters. */
export function foldText(text: string): { head: string; rest: string } | null {
  if (text.length < FOLD_MIN) return null;
  let fence = false;
  let passed = 0;
  const lines = text.split("\n");
  for (const line of lines) {
    if (/^\s*```/.test(line)) fence = !fence;
    if (!fence && line.trim() === "" && passed > FOLD_AT) {
      return { head: text.slice(0, passed).trimEnd(), rest: text.slice(passed).trimStart() };
    }
    passed += line.length + 1;
  }
  return null;
}

export function readingMinutes(text: string): number {
  const words = text.split(/\s+/).filter(Boolean).length;
  return Math.max(1, Math.round(words / 200));
}

export type Resolved = { url: string; path: string; remote: boolean };

const DRIVE = /^[A-Za-z]:[\\/]/;

export function resolveSrc(src: string | null | undefined, base: string | null | undefined): Resolved | null {
  if (!src) return null;
  if (/^(https?|data|blob):/i.test(src)) return { url: src, path: src, remote: true };
  if (/^[A-Za-z][A-Za-z0-9+.-]*:/.test(src) && !DRIVE.test(src) && !/^file:/i.test(src)) return null;
  let path = src.replace(/^file:\/\//i, "");
  try {
    path = decodeURIComponent(path);
  } catch {
    // A bad escape leaves the text as it was.
  }
  if (path.startsWith("~/")) return null;
  if (!path.startsWith("/") && !DRIVE.test(path)) {
    if (!base) return null;
    path = `${base}/${path}`;
  }
  const segments: string[] = [];
  for (const part of path.replace(/\\/g, "/").split("/")) {
    if (part === "" || part === ".") continue;
    if (part === "..") segments.pop();
    else segments.push(part);
  }
  const joined = segments.join("/");
  const full = /^[A-Za-z]:$/.test(segments[0] ?? "") ? joined : `/${joined}`;
  return { url: localFileUrl(full), path: full, remote: false };
}

const PILLS: Record<string, string> = {
  linkedin: "linkedin", x: "x", twitter: "x", "x thread": "x", threads: "threads", instagram: "instagram",
  youtube: "youtube", tiktok: "tiktok", facebook: "facebook", bluesky: "bluesky", newsletter: "email", email: "email",
};

export const pillClass = (name: string) => PILLS[name.trim().toLowerCase()] ?? "other";

/** The platform names a short table cell lists, or nothing when any name is not a platform. */
export function platformNames(cell: string): string[] | null {
  if (cell.length === 0 || cell.length > 60) return null;
  const names = cell.split(/\s*(?:\+|,|\/|&|\band\b)\s*/i).map((n) => n.trim()).filter(Boolean);
  return names.length > 0 && names.every((n) => n.toLowerCase() in PILLS) ? names : null;
}

export const isCallout = (text: string) =>
  /^\s*(needs you|needs your|action|to do|decide|your call|heads up)\b/i.test(text);
