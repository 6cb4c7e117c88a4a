// A bot's files: attachments copied into its folder (bounded in size), the
// files it saved, and what it made (pictures, videos, pages, documents).
// Folder walks are asynchronous and bounded, so a large folder never holds
// up the request loop.
import fs from "node:fs/promises";
import path from "node:path";
import { checkPathAllowed } from "../../notes/path_scope.js";
import { writeFileAtomic } from "../../core/atomic_file.js";
import { botsFolder, requireBot } from "../store.js";

export const MAX_ATTACH_BYTES = 25 * 1024 * 1024;
export const MAX_ATTACH_FILES = 10;
const MAX_WALK = 5000;
const KINDS = {
  image: ["png", "jpg", "jpeg", "gif", "webp", "svg", "heic", "bmp", "tif", "tiff"],
  video: ["mp4", "mov", "webm", "mkv"],
  audio: ["mp3", "wav", "m4a", "ogg"],
  html: ["html", "htm"],
  pdf: ["pdf"],
  doc: ["doc", "docx", "odt", "rtf", "ppt", "pptx"],
  table: ["csv", "xls", "xlsx", "ods", "tsv"],
  markdown: ["md", "markdown", "txt"],
};
const OUTPUT_KINDS = new Set(["image", "video", "audio", "html", "pdf", "doc", "table"]);
// The bot's own instructions and rules are not among what it made.
const OWN_FILES = new Set(["instructions.md", "memory.md"]);
const SAVED_EXTENSIONS = new Set(["md", "markdown", "txt", "json", "yaml", "yml"]);

export function kindOf(name) {
  const ext = path.extname(name).slice(1).toLowerCase();
  return Object.entries(KINDS).find(([, list]) => list.includes(ext))?.[0] ?? "other";
}

// Attachments of a project bot stay out of the user's project. The folder
// is made and then taken by its real path, refused when a link planted in
// its place leads out of where it belongs.
export function attachPlace(bot, dataDir) {
  return bot.project
    ? [path.join(botsFolder(dataDir), ".attachments"), path.join(botsFolder(dataDir), ".attachments", bot.id)]
    : [bot.folder, path.join(bot.folder, "attachments")];
}

async function attachFolder(bot, dataDir) {
  const [within, folder] = attachPlace(bot, dataDir);
  await fs.mkdir(folder, { recursive: true });
  const [real, root] = await Promise.all([fs.realpath(folder), fs.realpath(within)]);
  if (!real.startsWith(`${root}${path.sep}`)) throw new Error("The attachments folder is not inside the bot's folder.");
  return real;
}

function safeName(name) {
  const base = path.basename(String(name ?? "")).replace(/[\0/\\]/g, "_").trim();
  return base && base !== "." && base !== ".." ? base.slice(0, 120) : "file";
}

async function freeName(folder, name) {
  const ext = path.extname(name);
  const stem = name.slice(0, name.length - ext.length);
  for (let i = 0; ; i += 1) {
    const candidate = path.join(folder, i === 0 ? name : `${stem} (${i + 1})${ext}`);
    try {
      await fs.lstat(candidate);
    } catch {
      return candidate;
    }
  }
}

function dataBytes(data) {
  const text = String(data ?? "");
  const comma = text.startsWith("data:") ? text.indexOf(",") : -1;
  return Buffer.from(comma >= 0 ? text.slice(comma + 1) : text, "base64");
}

export async function bots_attach(params, { db, dataDir }) {
  const bot = requireBot(db, params.id);
  const folder = await attachFolder(bot, dataDir);
  const files = [];
  const errors = [];
  const paths = Array.isArray(params.paths) ? params.paths.filter((p) => typeof p === "string") : [];
  const data = Array.isArray(params.files) ? params.files.filter((f) => f && typeof f === "object") : [];
  if (paths.length + data.length > MAX_ATTACH_FILES) errors.push(`Only ${MAX_ATTACH_FILES} files go with one message`);
  for (const given of paths.slice(0, MAX_ATTACH_FILES)) {
    const name = safeName(given);
    try {
      const source = checkPathAllowed(given, { dataDir });
      const stat = await fs.stat(source);
      if (!stat.isFile()) throw new Error(`${name} is not a file`);
      if (stat.size > MAX_ATTACH_BYTES) throw new Error(`${name} is larger than 25 MB`);
      const target = await freeName(folder, name);
      await fs.copyFile(source, target, fs.constants.COPYFILE_EXCL);
      files.push({ path: target, name: path.basename(target), kind: kindOf(target) });
    } catch (error) {
      errors.push(error.message?.includes(name) ? error.message : `${name} could not be attached`);
    }
  }
  for (const file of data.slice(0, Math.max(0, MAX_ATTACH_FILES - paths.length))) {
    const name = safeName(file.name || "pasted.png");
    const bytes = dataBytes(file.data);
    if (bytes.length === 0 || bytes.length > MAX_ATTACH_BYTES) {
      errors.push(`${name} could not be attached`);
      continue;
    }
    const target = await freeName(folder, name);
    writeFileAtomic(target, bytes);
    files.push({ path: target, name: path.basename(target), kind: kindOf(target) });
  }
  return { files, errors };
}
// Pasted files come as base64 text in the body: ten of the largest, and room
// for the rest of the call.
bots_attach.maxBodyBytes = MAX_ATTACH_FILES * Math.ceil(MAX_ATTACH_BYTES / 3) * 4 + 1024 * 1024;

// The files under the folder, newest first; hidden folders and installed
// packages are passed over.
async function walk(root) {
  const found = [];
  const queue = [root];
  while (queue.length && found.length < MAX_WALK) {
    const folder = queue.shift();
    let entries;
    try {
      entries = await fs.readdir(folder, { withFileTypes: true });
    } catch {
      continue;
    }
    for (const entry of entries) {
      if (entry.name.startsWith(".") || entry.name === "node_modules") continue;
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) queue.push(full);
      else if (entry.isFile()) {
        const stat = await fs.stat(full).catch(() => null);
        if (stat) found.push({ path: full, name: entry.name, modified: stat.mtimeMs, size: stat.size });
      }
    }
  }
  return found.sort((a, b) => b.modified - a.modified);
}

export async function bots_files(params, { db }) {
  const bot = requireBot(db, params.id);
  const files = (await walk(bot.folder)).filter((file) =>
    SAVED_EXTENSIONS.has(path.extname(file.name).slice(1).toLowerCase()),
  );
  return { files };
}

// Times in Unix ms; an `until` of 0 or none leaves the window open at its end.
function timeParam(value) {
  return Number.isFinite(value) && value > 0 ? value : null;
}

// What the bot made, newest first; with `since` and `until`, only what it
// wrote in that window (a reply's files block asks for its answering time).
export async function bots_outputs(params, { db }) {
  const bot = requireBot(db, params.id);
  const limit = Number.isInteger(params.limit) && params.limit > 0 ? Math.min(params.limit, 2000) : 600;
  const since = timeParam(params.since);
  const until = timeParam(params.until);
  const all = (await walk(bot.folder))
    .filter((file) => (since === null || file.modified >= since) && (until === null || file.modified <= until))
    .map((file) => ({ path: file.path, name: file.name, kind: kindOf(file.name), modified: file.modified, size: file.size }))
    .filter((file) => OUTPUT_KINDS.has(file.kind) || file.kind === "markdown")
    .filter((file) => !OWN_FILES.has(path.relative(bot.folder, file.path)));
  const counts = {};
  for (const file of all) counts[file.kind] = (counts[file.kind] ?? 0) + 1;
  return { files: all.slice(0, limit), counts, total: all.length };
}
