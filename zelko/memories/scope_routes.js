// The memory scope (memory-scope.json: the folders whose notes feed the
// memory) and the memory files folder (memory-store.json), which only these
// routes write, and the converted notes that older versions left beside PDFs.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { memoryFilesFolder } from "../notes/path_scope.js";
import { walkFolders } from "../notes/note_walk.js";
import { isWithin } from "../notes/note_rules.js";
import { buildRunner } from "./build_runner.js";
import { readScope, SCOPE_FILE } from "./scope_choice.js";
import { removeMemoriesUnder, underArgs, underClause } from "./store.js";

export { SCOPE_FILE };

export const STORE_FILE = "memory-store.json";
export const CONVERTED_FOLDER = "converted";
const VOLUME_ROOTS = ["/media/", "/run/media/", "/mnt/"];
const NETWORK_ROOTS = ["/net/", "/smb/", "/nfs/"];

function writeJson(dataDir, name, value) {
  fs.mkdirSync(dataDir, { recursive: true });
  writeFileAtomic(path.join(dataDir, name), JSON.stringify(value, null, 2));
}

function writeScope(dataDir, folders) {
  const unique = [...new Set(folders.map((f) => path.resolve(f)))];
  writeJson(dataDir, SCOPE_FILE, { confirmed: true, folders: unique });
  return unique;
}

function folderText(value, name) {
  if (typeof value !== "string" || value.trim() === "") throw new Error(`${name} required`);
  if (!path.isAbsolute(value)) throw new Error(`${name} must be an absolute path`);
  return path.resolve(value);
}

function kindOf(folder, home) {
  if (folder === home || folder.startsWith(`${home}/`)) return "home";
  if (NETWORK_ROOTS.some((root) => folder.startsWith(root))) return "network";
  if (VOLUME_ROOTS.some((root) => folder.startsWith(root))) return "volume";
  return "drive";
}

function storeAnswer(dataDir) {
  const dir = memoryFilesFolder(dataDir);
  return { dir, isDefault: dir === path.join(dataDir, "memory-files") };
}

async function scopeGet(_params, { dataDir }) {
  const home = os.homedir();
  const { confirmed, folders } = readScope(dataDir);
  const locations = await Promise.all(
    folders.map(async (folder) => ({
      label: folder === home ? "Home" : path.basename(folder) || folder,
      kind: kindOf(folder, home),
      reachable: await fs.promises.stat(folder).then((s) => s.isDirectory(), () => false),
      path: folder,
    })),
  );
  return { confirmed, needsChoice: !confirmed, folders, locations, wholeHome: folders.includes(home), store: storeAnswer(dataDir) };
}

// The notes under the folders that left the scope lose their memories, but
// not those that a folder still in the scope holds.
function dropLeftFolders(db, before, after) {
  const kept = (file) => after.some((folder) => isWithin(file, folder));
  const gone = before.filter((folder) => !kept(folder));
  if (gone.length === 0) return 0;
  const notes = db.prepare(
    `SELECT path FROM memory_sources WHERE ${underClause("path")} UNION
     SELECT DISTINCT source_path FROM memories WHERE ${underClause("source_path")}`,
  ).pluck();
  return db.transaction(() => {
    let dropped = 0;
    for (const folder of gone)
      for (const note of notes.all(...underArgs(folder), ...underArgs(folder)))
        if (!kept(note)) dropped += removeMemoriesUnder(db, note);
    return dropped;
  })();
}

// A changed scope is read at once: the new folders are scanned and built, and
// a build running over the old scope makes way.
function changeScope(context, before, folders, { build }) {
  const memoriesDropped = dropLeftFolders(context.db, before, folders);
  const runner = buildRunner(context);
  if (memoriesDropped > 0 && runner.running()) runner.cancel();
  const building = build && folders.length > 0;
  if (building) runner.request({ root: null, scan: true, build: true });
  else runner.publishBuild();
  return { memoriesDropped, building };
}

function scopeSet(params, context) {
  if (!Array.isArray(params?.folders)) throw new Error("folders required");
  const before = readScope(context.dataDir).folders;
  const folders = writeScope(context.dataDir, params.folders.map((f) => folderText(f, "each folder")));
  return { ok: true, folders, ...changeScope(context, before, folders, { build: true }) };
}

async function scopeAdd(params, context) {
  const folder = folderText(params?.folder, "folder");
  const stat = await fs.promises.stat(folder).catch(() => null);
  if (!stat?.isDirectory()) throw new Error(`${folder} is not a folder that can be reached`);
  const { folders: before } = readScope(context.dataDir);
  const added = !before.includes(folder);
  const folders = writeScope(context.dataDir, [...before, folder]);
  return { ok: true, added, folders, ...changeScope(context, before, folders, { build: true }) };
}

function scopeRemove(params, context) {
  const folder = folderText(params?.folder, "folder");
  const { folders: before } = readScope(context.dataDir);
  const kept = before.filter((f) => path.resolve(f) !== folder);
  const folders = writeScope(context.dataDir, kept);
  return { ok: true, removed: kept.length < before.length, folders, ...changeScope(context, before, folders, { build: false }) };
}

function moveEntry(from, to) {
  try {
    fs.renameSync(from, to);
  } catch (error) {
    if (error.code !== "EXDEV") throw error;
    fs.cpSync(from, to, { recursive: true, errorOnExist: true, force: false });
    fs.rmSync(from, { recursive: true });
  }
}

function storeSet(params, { dataDir }) {
  const before = memoryFilesFolder(dataDir);
  const wanted = params?.dir === null || params?.dir === undefined
    ? path.join(dataDir, "memory-files")
    : folderText(params.dir, "dir");
  if (wanted.startsWith(`${before}/`)) throw new Error("The new folder cannot lie inside the current one.");
  fs.mkdirSync(wanted, { recursive: true });
  let moved = 0;
  if (wanted !== before && fs.existsSync(before)) {
    for (const name of fs.readdirSync(before)) {
      if (fs.existsSync(path.join(wanted, name))) continue;
      moveEntry(path.join(before, name), path.join(wanted, name));
      moved += 1;
    }
  }
  writeJson(dataDir, STORE_FILE, params?.dir === null || params?.dir === undefined ? {} : { dir: wanted });
  return { ok: true, moved, ...storeAnswer(dataDir) };
}

// Notes "X.md" beside "X.pdf" that carry the converter's line.
function legacyNotes(dataDir) {
  const { folders } = readScope(dataDir);
  return walkFolders(folders, { rules: { aiSuggested: [], files: [], folders: [], globs: [] } }).filter((note) => {
    const pdf = note.replace(/\.md$/i, ".pdf");
    if (pdf === note || !fs.existsSync(pdf)) return false;
    const head = fs.readFileSync(note, "utf8").slice(0, 4096);
    return head.includes(`*Converted from ${path.basename(pdf)}.*`);
  });
}

function legacyMove(_params, { dataDir }) {
  const target = path.join(memoryFilesFolder(dataDir), CONVERTED_FOLDER);
  fs.mkdirSync(target, { recursive: true });
  let moved = 0;
  let skipped = 0;
  for (const note of legacyNotes(dataDir)) {
    const destination = path.join(target, path.basename(note));
    if (fs.existsSync(destination)) {
      skipped += 1;
      continue;
    }
    moveEntry(note, destination);
    moved += 1;
  }
  return { ok: true, moved, skipped };
}

export const routes = {
  memory_scope_get: scopeGet,
  memory_scope_set: scopeSet,
  memory_scope_add: scopeAdd,
  memory_scope_remove: scopeRemove,
  memory_store_get: (_params, { dataDir }) => storeAnswer(dataDir),
  memory_store_set: storeSet,
  converted_legacy_scan: (_params, { dataDir }) => {
    const files = legacyNotes(dataDir);
    return { count: files.length, files };
  },
  converted_legacy_move: legacyMove,
};
