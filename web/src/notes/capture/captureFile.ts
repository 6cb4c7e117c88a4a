// The capture file, Captures.md in the notes root: where it lives, and how a
// captured text is added to what it already holds.

export const CAPTURE_FILE = "Captures.md";

export function captureFilePath(root: string | null): string {
  if (!root) return CAPTURE_FILE;
  const separator = root.includes("\\") ? "\\" : "/";
  return `${root.replace(/[\\/]+$/, "")}${separator}${CAPTURE_FILE}`;
}

const two = (n: number) => String(n).padStart(2, "0");

// The local calendar day, so that the heading names the same day as the time
// written beside each entry.
export function dayHeading(now: Date): string {
  return `## ${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

export function captureEntry(text: string, now: Date): string {
  const [first, ...rest] = text.trim().split(/\r?\n/);
  const time = `${two(now.getHours())}:${two(now.getMinutes())}`;
  return [`- **${time}** ${first}`, ...rest.map((line) => `  ${line}`)].join("\n");
}

/** The whole file after the capture, given what it held ("" for no file). */
export function appendCapture(existing: string, text: string, now: Date): string {
  const heading = dayHeading(now);
  const entry = captureEntry(text, now);
  const kept = existing.trimEnd();
  if (kept === "") return `# Captures\n\n${heading}\n\n${entry}\n`;
  if (existing.includes(heading)) return `${kept}\n${entry}\n`;
  return `${kept}\n\n${heading}\n\n${entry}\n`;
}

export type CaptureFiles = {
  read: (path: string) => Promise<unknown>;
  write: (path: string, content: string) => Promise<unknown>;
};

export type CaptureOutcome = { ok: true } | { ok: false; error: string };

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

// Only a file that is not there yet starts afresh: any other failure to read
// it (too many open files is "os error 24") would have one entry replace
// everything captured before.
const isMissingFile = (e: unknown) => /\(os error 2\)$/.test(errorText(e));

const failureOf = (answer: unknown): string | null => {
  if (answer === null || typeof answer !== "object") return "no answer";
  const { ok, error, unavailable } = answer as { ok?: unknown; error?: unknown; unavailable?: unknown };
  if (ok === false || unavailable === true) return typeof error === "string" && error ? error : "not available here";
  return null;
};

export async function saveCapture(root: string | null, text: string, now: Date, files: CaptureFiles): Promise<CaptureOutcome> {
  const path = captureFilePath(root);
  let existing: string;
  try {
    const answer = await files.read(path);
    const content = (answer as { content?: unknown } | null)?.content;
    if (typeof content !== "string") {
      return { ok: false, error: `Could not read ${CAPTURE_FILE}: ${failureOf(answer) ?? "no content"}` };
    }
    existing = content;
  } catch (e) {
    if (!isMissingFile(e)) return { ok: false, error: `Could not read ${CAPTURE_FILE}: ${errorText(e)}` };
    existing = "";
  }
  try {
    const failure = failureOf(await files.write(path, appendCapture(existing, text, now)));
    if (failure) return { ok: false, error: `Could not save to ${CAPTURE_FILE}: ${failure}` };
  } catch (e) {
    return { ok: false, error: `Could not save to ${CAPTURE_FILE}: ${errorText(e)}` };
  }
  return { ok: true };
}
