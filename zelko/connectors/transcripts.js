// Dictation apps' notes as they lie on this computer: a folder of
// transcripts, one per file (.txt, .md, or .json with a text and a time),
// listed and read asynchronously and within bounds, so that a large history
// never holds the request loop.
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { ignoreFilePath, readIgnoreStore } from "../notes/ignore_file.js";
import { isIgnoredPath } from "../notes/ignore_verdict.js";

export const MAX_TRANSCRIPTS = 5_000;
const MAX_WALKED_ENTRIES = 50_000;
const MAX_DEPTH = 8;
export const LISTING_LIFETIME_MS = 30_000;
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

// A folder that holds the whole home folder (the home folder itself, one of
// its parents, or the root) is no app's transcripts folder: reading it would
// turn every text file the user has into memories.
export function folderTooBroad(context, folder) {
  const resolved = path.resolve(folder);
  const home = path.resolve(homeOf(context));
  return resolved === path.parse(resolved).root || resolved === home || home.startsWith(`${resolved}${path.sep}`);
}

// Walks the folder without following links, skipping dot entries (an app's
// caches and settings, never its transcripts) and what ignore.json excludes.
// Only the user's own rules count here: the project-folder rule is about notes.
async function walkTranscripts(root, rules) {
  const found = [];
  let visited = 0;
  const walk = async (folder, depth) => {
    let entries;
    try {
      entries = await fs.readdir(folder, { withFileTypes: true });
    } catch {
      return;
    }
    for (const entry of entries) {
      visited += 1;
      if (visited > MAX_WALKED_ENTRIES) return;
      if (entry.name.startsWith(".") || entry.isSymbolicLink()) continue;
      const full = path.join(folder, entry.name);
      if (isIgnoredPath(rules, full, false)) continue;
      if (entry.isDirectory()) {
        if (depth < MAX_DEPTH) await walk(full, depth + 1);
      } else if (entry.isFile() && KINDS.has(path.extname(entry.name).toLowerCase())) {
        found.push(path.relative(root, full));
      }
    }
  };
  await walk(root, 0);
  return found.sort().slice(0, MAX_TRANSCRIPTS);
}

// Listings by context and folder: the cards poll the status every few
// seconds, and a large history must not be walked on every poll.
const listings = new WeakMap();

// The transcript files under the folder, by path relative to it, oldest
// name first; null when the folder is not there or is too broad. A listing
// younger than LISTING_LIFETIME_MS is reused unless `fresh` asks for a new
// walk, as every read does.
export async function transcriptFiles(context, folder, { fresh = false } = {}) {
  if (!folder || folderTooBroad(context, folder) || !(await isFolder(folder))) return null;
  let byFolder = listings.get(context);
  if (!byFolder) listings.set(context, (byFolder = new Map()));
  const now = Date.now();
  const known = byFolder.get(folder);
  if (!fresh && known && now - known.at < LISTING_LIFETIME_MS) return known.files;
  const files = await walkTranscripts(folder, readIgnoreStore(ignoreFilePath(homeOf(context))));
  byFolder.set(folder, { at: now, files });
  return files;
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
