// The memory scope (memory-scope.json: the folders whose notes feed the
// memory) and the memory files folder (memory-store.json), which only these
// routes write, and the converted notes that older versions left beside PDFs.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { memoryFilesFolder } from "../notes/path_scope.js";
import { walkFolders } from "../notes/note_walk.js";

export const SCOPE_FILE = "memory-scope.json";
export const STORE_FILE = "memory-store.json";
export const CONVERTED_FOLDER = "converted";
const VOLUME_ROOTS = ["/media/", "/run/media/", "/mnt/"];
const NETWORK_ROOTS = ["/net/", "/smb/", "/nfs/"];

function readJson(file) {
  try {
    const value = JSON.parse(fs.readFileSync(file, "utf8"));
    return value && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

function readScope(dataDir) {
  const scope = readJson(path.join(dataDir, SCOPE_FILE)) ?? {};
  const folders = Array.isArray(scope.folders)
    ? scope.folders.filter((f) => typeof f === "string" && path.isAbsolute(f))
    : [];
  return { confirmed: scope.confirmed === true, folders };
}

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

function scopeSet(params, { dataDir }) {
  if (!Array.isArray(params?.folders)) throw new Error("folders required");
  const folders = writeScope(dataDir, params.folders.map((f) => folderText(f, "each folder")));
  return { ok: true, folders };
}

async function scopeAdd(params, { dataDir }) {
  const folder = folderText(params?.folder, "folder");
  const stat = await fs.promises.stat(folder).catch(() => null);
  if (!stat?.isDirectory()) throw new Error(`${folder} is not a folder that can be reached`);
  const { folders } = readScope(dataDir);
  const added = !folders.includes(folder);
  return { ok: true, added, folders: writeScope(dataDir, [...folders, folder]) };
}

function scopeRemove(params, { dataDir }) {
  const folder = folderText(params?.folder, "folder");
  const { folders } = readScope(dataDir);
  const kept = folders.filter((f) => path.resolve(f) !== folder);
  return { ok: true, removed: kept.length < folders.length, folders: writeScope(dataDir, kept) };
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
