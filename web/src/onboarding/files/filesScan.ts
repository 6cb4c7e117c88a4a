// The Your files step's rules: which index progress records belong to this
// scan, when the scan counts as finished, and the rows of detected sources.
import type { Answer } from "../../api/commandCall";
import { count, text } from "../frame/answers";

export type IndexRecord = { phase?: string; updatedAt?: number; total?: number; done?: number };
export type Progress = { shown: IndexRecord | null; seen: boolean; finished: boolean };

export const NO_PROGRESS: Progress = { shown: null, seen: false, finished: false };

/** A record counts when the scan has no start time yet, or it was written at most 1 s before the start. */
export function countedRecord(index: unknown, startedAt: number | null): IndexRecord | null {
  if (index === null || typeof index !== "object") return null;
  const record = index as IndexRecord;
  if (startedAt === null) return record;
  return typeof record.updatedAt === "number" && record.updatedAt >= startedAt - 1000 ? record : null;
}

/** The progress after one poll of `zelko_progress`. */
export function nextProgress(progress: Progress, answer: Answer, startedAt: number | null, scanStarted: boolean): Progress {
  if (progress.finished) return progress;
  const index = answer?.index;
  const record = countedRecord(index, startedAt);
  if (record && (record.phase === "running" || record.phase === "done")) {
    return { shown: record, seen: true, finished: record.phase === "done" };
  }
  const vanished = index === null || index === undefined;
  return { ...progress, shown: null, finished: vanished && progress.seen && scanStarted };
}

export type SourceRow = { key: string; label: string; count: number; detail?: string };

type Detections = { scan: Answer; notion: Answer; murmio: Answer; dictation: Answer };

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function detectedRows({ scan, notion, murmio, dictation }: Detections): SourceRow[] {
  const rows: SourceRow[] = [
    { key: "markdown", label: "Markdown files", count: count(scan?.markdownLoose) },
    { key: "pdf", label: "PDF files", count: count(scan?.pdf) },
  ];
  if (scan?.obsidianFound) {
    const vaults = count(scan.vaultCount);
    const notes = count(scan.markdownInVaults);
    rows.push({ key: "obsidian", label: plural(vaults, "Obsidian vault", "Obsidian vaults"), count: vaults,
      detail: `${notes} ${plural(notes, "note", "notes")}` });
  }
  if (notion?.found) rows.push({ key: "notion", label: "Notion pages", count: count(notion.pageCount) });
  if (murmio?.found) rows.push({ key: "murmio", label: "Murmio notes", count: count(murmio.noteCount) });
  for (const key of ["wisprflow", "willow"]) {
    const app = dictation?.[key];
    if (app?.found) rows.push({ key, label: text(app.label) || key, count: count(app.noteCount) });
  }
  return rows.filter((row) => row.count > 0);
}

export const markdownCount = (answer: Answer): number | null =>
  typeof answer === "number" ? answer : typeof answer?.count === "number" ? answer.count : null;
