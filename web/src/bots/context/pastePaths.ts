// Whether pasted text is a list of image or PDF paths to attach instead of
// text to insert, and which paths.
const ATTACHABLE = /\.(png|jpe?g|gif|webp|heic|bmp|tiff?|pdf)$/i;
const ABSOLUTE = /^(\/|[A-Za-z]:[\\/])/;
export const MAX_FILES = 10;

/** A pasted or dropped line as a path: a file URL decoded, surrounding quotes dropped. */
export function lineToPath(line: string): string {
  if (/^file:\/\//i.test(line)) {
    let p: string;
    try {
      p = decodeURIComponent(new URL(line).pathname);
    } catch {
      return line;
    }
    return /^\/[A-Za-z]:/.test(p) ? p.slice(1) : p;
  }
  return line.replace(/^(["'])(.*)\1$/, "$2");
}

/** The paths to attach, or null when the text should be pasted as it is. */
export function pastedPaths(text: string): string[] | null {
  const lines = text.split(/\r?\n/).map((l) => l.trim()).filter((l) => l && !l.startsWith("#")).map(lineToPath);
  if (lines.length < 1 || lines.length > MAX_FILES) return null;
  return lines.every((p) => ABSOLUTE.test(p) && ATTACHABLE.test(p)) ? lines : null;
}
