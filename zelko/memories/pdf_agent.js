// The PDF converter's part of a look for changed notes, in the build
// worker: every PDF in the memory locations without a note beside it becomes
// one, before the scan, so the Memory keeper finds the new notes. Under its
// built-in rule a large PDF waits for the user, who converts it from Notes.
import fs from "node:fs";
import { isPdfName, walkFiles } from "../notes/files.js";
import { convertPdfFile, noteTarget } from "../notes/pdf_convert.js";

export const LARGE_PDF_BYTES = 20 * 1024 * 1024;
const ASK_LARGE = "Ask first for PDFs over 20 MB.";

// `tried` holds the PDFs that failed before, so each is tried once a run of the server.
export async function convertNewPdfs(folders, { rules, tried }) {
  const found = [];
  for (const folder of folders)
    walkFiles(folder, (full, name) => {
      if (isPdfName(name) && !tried.includes(full) && !fs.existsSync(noteTarget(full))) found.push(full);
      return true;
    });
  const askLarge = rules.includes(ASK_LARGE);
  const outcome = { converted: 0, waiting: [], failed: [] };
  for (const file of found) {
    if (askLarge && fs.statSync(file).size > LARGE_PDF_BYTES) {
      outcome.waiting.push(file);
      continue;
    }
    try {
      if (!(await convertPdfFile(file)).skipped) outcome.converted += 1;
    } catch {
      outcome.failed.push(file);
    }
  }
  return outcome;
}

export function pdfLine({ converted, waiting, failed }) {
  const parts = [];
  if (converted) parts.push(`Turned ${converted} new ${converted === 1 ? "PDF" : "PDFs"} into notes`);
  if (waiting.length) parts.push(`${waiting.length} large ${waiting.length === 1 ? "PDF waits" : "PDFs wait"} for you in Notes`);
  if (failed.length) parts.push(`${failed.length} could not be read`);
  return parts.length ? `${parts.join("; ")}.` : null;
}
