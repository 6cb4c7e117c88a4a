// Turning PDFs into notes: one conversion, a batch of them, and the texts of
// the card that follows them. The call itself is passed in, so none of this
// needs a window.
import { failureText, lastSegment, plural } from "./sidebarText";

export type PdfEntry = { path?: string; name?: string; converted?: boolean };

export type ConversionOutcome =
  | { ok: true; target: string; skipped: boolean }
  | { ok: false; text: string };

export type ConversionJob = {
  phase: "running" | "done" | "error";
  title: string;
  detail: string;
  progress?: number;
  target?: string;
  retry?: PdfEntry;
  action?: string;
};

export type ConvertCall = (path: string) => Promise<unknown>;

export const NOT_READY_TEXT = "PDF conversion is not ready yet. Try again in a moment.";

const REWORDINGS: readonly { contains: readonly string[]; shown: string }[] = [
  { contains: ["zelko", "tavro brain", "brain is offline", "local helper", "not available"], shown: NOT_READY_TEXT },
  { contains: ["too large"], shown: "This PDF is too large to convert." },
  { contains: ["took too long", "timeout"], shown: "This PDF took too long to convert." },
  {
    contains: ["scanned", "protected", "could not read", "no readable text"],
    shown: "Could not read this PDF. It may be scanned or protected.",
  },
];

/** What the user is told about a failed conversion. */
export function rewordConversionFailure(failure: unknown): string {
  const text = failureText(failure).trim();
  const lower = text.toLowerCase();
  const rule = REWORDINGS.find((r) => r.contains.some((c) => lower.includes(c)));
  if (rule) return rule.shown;
  return text === "" ? "PDF conversion failed." : text;
}

/** Where the note of a PDF lands when the answer does not say. */
export function noteOfPdf(path: string): string {
  return path.replace(/\.pdf$/i, ".md");
}

export async function convertOnePdf(path: string | undefined, convert: ConvertCall): Promise<ConversionOutcome> {
  const fail = (failure: unknown): ConversionOutcome => ({ ok: false, text: rewordConversionFailure(failure) });
  if (!path) return fail("Missing PDF path.");
  let answer: unknown;
  try {
    answer = await convert(path);
  } catch (failure) {
    return fail(failure);
  }
  const a = (answer !== null && typeof answer === "object" ? answer : {}) as Record<string, unknown>;
  if (a.error || a.unavailable === true || a.available === false) {
    return fail(a.error ? a.error : "PDF conversion is not available.");
  }
  const target = typeof a.target === "string" && a.target !== "" ? a.target : noteOfPdf(path);
  return { ok: true, target, skipped: a.skipped === true };
}

export function runningJob(pdf: PdfEntry): ConversionJob {
  return { phase: "running", title: "Converting PDF", detail: lastSegment(pdf.path ?? ""), progress: 35 };
}

export function outcomeJob(pdf: PdfEntry, outcome: ConversionOutcome): ConversionJob {
  if (!outcome.ok) return { phase: "error", title: "PDF conversion failed", detail: outcome.text, retry: pdf };
  return {
    phase: "done",
    title: outcome.skipped ? "Already converted" : "PDF converted",
    detail: lastSegment(outcome.target),
    target: outcome.target,
    action: "Open",
  };
}

const stopsBatch = (text: string) => /not ready|not available/i.test(text);

/**
 * Converts the PDFs one after another. A failure that says conversion cannot
 * run at all stops the batch, since every PDF after it would fail the same way.
 * `show` receives the card and the number done before each step.
 */
export async function convertBatch(
  pdfs: readonly PdfEntry[],
  step: (pdf: PdfEntry) => Promise<ConversionOutcome>,
  show: (job: ConversionJob, done: number) => void,
): Promise<ConversionJob> {
  const total = pdfs.length;
  let converted = 0;
  let failed = 0;
  let latest: string | undefined;
  show({ phase: "running", title: "Converting PDFs", detail: `Starting 1 of ${total}`, progress: 0 }, 0);
  for (const [i, pdf] of pdfs.entries()) {
    const name = pdf.name || lastSegment(pdf.path ?? "");
    show({
      phase: "running", title: "Converting PDFs", detail: `${i + 1} of ${total}: ${name}`,
      progress: Math.round((i / total) * 100),
    }, i);
    const outcome = await step(pdf);
    if (outcome.ok) {
      converted += 1;
      latest = outcome.target;
      continue;
    }
    failed += 1;
    if (stopsBatch(outcome.text)) return { phase: "error", title: "PDF conversion stopped", detail: outcome.text };
  }
  const action = converted > 1 ? "Open latest" : "Open";
  if (failed > 0) {
    return {
      phase: "error", title: "PDF conversion finished",
      detail: `Converted ${converted} of ${total}. ${failed} failed.`, target: latest, action,
    };
  }
  return {
    phase: "done",
    title: plural(total, "PDF converted", "PDFs converted"),
    detail: total === 1 ? "Converted 1 PDF." : `Converted ${total} PDFs.`,
    target: latest,
    action,
  };
}
