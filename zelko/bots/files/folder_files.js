// Files of a bot's own folder, reached by paths relative to it. No path
// leaves the folder: ".." and absolute paths are refused, links are not
// followed out of it, and a file is checked through the descriptor that is
// then read, so a link swapped in after the check cannot redirect the read.
// No path reaches git's control files either: a written `.git` could point
// git at a config that runs a command on the next `git add`.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../../core/atomic_file.js";

export const MAX_READ_BYTES = 256 * 1024;
export const MAX_WRITE_CHARS = 1_000_000;
const OUTSIDE = "That path is outside the bot's folder.";
export const GIT_CONTROL_TEXT = "That path belongs to git itself and cannot be read or written.";
// Names git reads as its own instructions wherever they sit in a work tree.
const GIT_CONTROL = new Set([".git", ".gitmodules"]);

function steps(rel) {
  return String(rel).split(/[\\/]+/).filter((step) => step !== "" && step !== ".");
}

// True when a step of the relative path names a file or folder of git's own.
export function isGitControlPath(rel) {
  return steps(rel).some((step) => GIT_CONTROL.has(step.toLowerCase()));
}

// True when a step of the relative path is hidden (begins with a dot).
export function isDotPath(rel) {
  return steps(rel).some((step) => step.startsWith(".") && step !== "..");
}

function within(target, root) {
  return target === root || target.startsWith(root + path.sep);
}

function realRoot(folder) {
  fs.mkdirSync(folder, { recursive: true });
  return fs.realpathSync(folder);
}

// The absolute path of `rel` under the folder's real path, lexically inside it.
function lexical(folder, rel) {
  if (typeof rel !== "string" || rel.trim() === "") throw new Error("path required");
  if (path.isAbsolute(rel) || rel.includes("\0")) throw new Error(OUTSIDE);
  if (isGitControlPath(rel)) throw new Error(GIT_CONTROL_TEXT);
  const root = realRoot(folder);
  const target = path.resolve(root, rel);
  if (!within(target, root) || target === root) throw new Error(OUTSIDE);
  return { root, target };
}

// The real form of the longest existing part of `target`, the rest appended.
function realForm(target) {
  const rest = [];
  let existing = target;
  for (;;) {
    try {
      return path.join(fs.realpathSync(existing), ...rest);
    } catch {
      rest.unshift(path.basename(existing));
      existing = path.dirname(existing);
    }
  }
}

// Opens `rel` for reading through a descriptor whose real path is checked;
// null when there is no such file.
function openInside(folder, rel) {
  const { root, target } = lexical(folder, rel);
  let fd;
  try {
    fd = fs.openSync(target, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW);
  } catch (error) {
    if (error.code === "ENOENT") return null;
    if (error.code === "ELOOP") throw new Error(OUTSIDE);
    throw error;
  }
  const real = fs.readlinkSync(`/proc/self/fd/${fd}`);
  if (!within(real, root) || isGitControlPath(path.relative(root, real))) {
    fs.closeSync(fd);
    throw new Error(within(real, root) ? GIT_CONTROL_TEXT : OUTSIDE);
  }
  return fd;
}

function readSome(fd, limit) {
  const stat = fs.fstatSync(fd);
  const buffer = Buffer.alloc(Math.min(stat.size, limit));
  const read = fs.readSync(fd, buffer, 0, buffer.length, 0);
  return { stat, bytes: buffer.subarray(0, read) };
}

export function readFolderFile(folder, rel) {
  const fd = openInside(folder, rel);
  if (fd === null) throw new Error(`There is no file ${rel}.`);
  try {
    if (!fs.fstatSync(fd).isFile()) throw new Error(`${rel} is not a file.`);
    const { stat, bytes } = readSome(fd, MAX_READ_BYTES);
    const text = bytes.toString("utf8");
    return stat.size > MAX_READ_BYTES ? `${text}\n[cut: the file is longer]` : text;
  } finally {
    fs.closeSync(fd);
  }
}

// What a file of the folder holds now, whole: { text } (null when there is
// no file), or { why } when it cannot be kept as text ("binary", "large").
export function folderFileText(folder, rel) {
  const fd = openInside(folder, rel);
  if (fd === null) return { text: null };
  try {
    const { stat, bytes } = readSome(fd, MAX_WRITE_CHARS + 1);
    if (!stat.isFile()) return { why: "not_a_file" };
    if (stat.size > MAX_WRITE_CHARS) return { why: "large" };
    if (bytes.includes(0)) return { why: "binary" };
    return { text: bytes.toString("utf8") };
  } finally {
    fs.closeSync(fd);
  }
}

export function removeFolderFile(folder, rel) {
  const { root, target } = lexical(folder, rel);
  const parent = realForm(path.dirname(target));
  if (!within(parent, root)) throw new Error(OUTSIDE);
  const real = path.join(parent, path.basename(target));
  if (isGitControlPath(path.relative(root, real))) throw new Error(GIT_CONTROL_TEXT);
  if (fs.existsSync(real) && !fs.lstatSync(real).isFile()) throw new Error(`${rel} is not a file.`);
  fs.rmSync(real, { force: true });
}

export function writeFolderFile(folder, rel, content) {
  const { root, target } = lexical(folder, rel);
  if (typeof content !== "string" && !Buffer.isBuffer(content)) throw new Error("content required");
  if (content.length > MAX_WRITE_CHARS) throw new Error("That file is too long to write.");
  if (!within(realForm(path.dirname(target)), root)) throw new Error(OUTSIDE);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  const parent = fs.realpathSync(path.dirname(target));
  if (!within(parent, root)) throw new Error(OUTSIDE);
  const real = path.join(parent, path.basename(target));
  if (isGitControlPath(path.relative(root, real))) throw new Error(GIT_CONTROL_TEXT);
  if (fs.existsSync(real) && !fs.lstatSync(real).isFile()) throw new Error(`${rel} is not a file.`);
  writeFileAtomic(real, content);
  return { path: path.relative(root, real), bytes: Buffer.byteLength(content) };
}

export function listFolderFiles(folder, rel = ".") {
  const root = realRoot(folder);
  const target = rel === "." || rel === "" ? root : lexical(folder, rel).target;
  const real = realForm(target);
  if (!within(real, root)) throw new Error(OUTSIDE);
  return fs
    .readdirSync(real, { withFileTypes: true })
    .filter((entry) => !entry.name.startsWith("."))
    .slice(0, 500)
    .map((entry) => (entry.isDirectory() ? `${entry.name}/` : entry.name));
}
