// Dictation apps' notes as they lie on this computer: a folder of
// transcripts, one per file (.txt, .md, or .json with a text and a time),
// listed and read asynchronously and within bounds, so that a large history
// never holds the request loop.
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";

export const MAX_TRANSCRIPTS = 5_000;
export const MAX_TRANSCRIPT_BYTES = 1_000_000;
const KINDS = new Set([".txt", ".md", ".json"]);

export function homeOf(context) {
  return context.home ?? process.env.HOME ?? os.homedir();
}

async function isFolder(folder) {
  try {
    return (await fs.stat(folder)).isDirectory();
  } catch {
    return false;
  }
}

// The transcript files under the folder, by path relative to it, oldest
// name first; null when the folder is not there.
export async function transcriptFiles(folder) {
  if (!folder || !(await isFolder(folder))) return null;
  const entries = await fs.readdir(folder, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile() && KINDS.has(path.extname(entry.name).toLowerCase()) && !entry.name.startsWith("."))
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)))
    .sort()
    .slice(0, MAX_TRANSCRIPTS);
}

function whenOf(value) {
  const at = typeof value === "number" ? new Date(value) : typeof value === "string" ? new Date(value) : null;
  return at && !Number.isNaN(at.getTime()) ? at.toISOString() : null;
}

// { title, date, text } of one transcript file, or null when it holds none.
export async function readTranscript(folder, relative) {
  const file = path.join(folder, relative);
  const stat = await fs.stat(file);
  if (stat.size > MAX_TRANSCRIPT_BYTES) return null;
  const raw = await fs.readFile(file, "utf8");
  const stem = path.basename(relative, path.extname(relative));
  let text = raw;
  let date = stat.mtime.toISOString();
  let title = stem;
  if (relative.toLowerCase().endsWith(".json")) {
    let value;
    try {
      value = JSON.parse(raw);
    } catch {
      return null;
    }
    text = [value?.text, value?.transcript, value?.formattedText].find((t) => typeof t === "string") ?? "";
    date = whenOf(value?.createdAt ?? value?.timestamp ?? value?.date) ?? date;
    if (typeof value?.title === "string" && value.title.trim() !== "") title = value.title.trim();
  }
  text = text.trim();
  return text === "" ? null : { title, date, text };
}

// Reads the transcripts of one source into the connector's items. Answers
// the counts of the read.
export async function readTranscripts(reader, { source, folder, files, limit = null, force = false, progress = () => {} }) {
  const chosen = Number.isInteger(limit) && limit >= 0 ? files.slice(0, limit) : files;
  const counts = { read: 0, unchanged: 0, memoriesInserted: 0 };
  for (const [index, relative] of chosen.entries()) {
    progress(index, chosen.length);
    const transcript = await readTranscript(folder, relative).catch(() => null);
    if (!transcript) continue;
    const kept = await reader.keep(
      { key: `${source} ${relative}`, title: transcript.title, date: transcript.date, body: transcript.text,
        source: `${source}:${relative}` },
      { force },
    );
    if (kept.unchanged) counts.unchanged += 1;
    else {
      counts.read += 1;
      counts.memoriesInserted += kept.memories;
    }
  }
  progress(chosen.length, chosen.length);
  return counts;
}
