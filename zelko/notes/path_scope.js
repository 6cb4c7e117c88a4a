// The server reads and writes note files only inside the home folder or the
// memory locations: the program's own path scope rule, step for step, so that
// both refuse the same paths.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { isWithin, normalizePath } from "./note_rules.js";

export const OUTSIDE_SCOPE_TEXT = "Path is outside your home folder and your memory locations.";
const MAX_LINK_HOPS = 40;

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, "utf8"));
  } catch {
    return null;
  }
}

// The confirmed memory-scope folders, normalised; none before the user has
// confirmed them.
export function memoryScopeFolders(dataDir) {
  const scope = readJson(path.join(dataDir, "memory-scope.json"));
  if (scope === null || typeof scope !== "object" || scope.confirmed !== true || !Array.isArray(scope.folders)) return [];
  return scope.folders
    .filter((folder) => typeof folder === "string")
    .map(normalizePath)
    .filter((folder) => folder.startsWith("/"));
}

// The memory files folder named by memory-store.json, else memory-files of
// the data folder.
export function memoryFilesFolder(dataDir) {
  const store = readJson(path.join(dataDir, "memory-store.json"));
  return typeof store?.dir === "string" && store.dir.startsWith("/")
    ? normalizePath(store.dir)
    : path.join(dataDir, "memory-files");
}

function rootsOutside(home, dataDir) {
  const roots = memoryScopeFolders(dataDir).filter((folder) => !isWithin(folder, home));
  const memoryFiles = memoryFilesFolder(dataDir);
  if (!isWithin(memoryFiles, home)) roots.push(memoryFiles);
  return roots;
}

// The absolute path with every link of its existing part followed as the
// system follows it; null when the links loop.
export function resolveLinks(target) {
  const pending = target.split("/").reverse();
  const walked = [];
  const joined = () => `/${walked.join("/")}`;
  let exists = true;
  let hops = 0;
  while (pending.length > 0) {
    const name = pending.pop();
    if (name === "" || name === ".") continue;
    if (name === "..") {
      walked.pop();
      continue;
    }
    walked.push(name);
    if (!exists) continue;
    let stat;
    try {
      stat = fs.lstatSync(joined());
    } catch {
      exists = false;
      continue;
    }
    if (!stat.isSymbolicLink()) continue;
    let link;
    try {
      link = fs.readlinkSync(joined());
    } catch {
      return null;
    }
    if (++hops > MAX_LINK_HOPS) return null;
    walked.pop();
    if (link.startsWith("/")) walked.length = 0;
    pending.push(...link.split("/").reverse());
  }
  return joined();
}

// A home folder from $HOME only when it is absolute, as the program takes it.
export function homeFolder(env = process.env) {
  if (typeof env.HOME === "string" && env.HOME.startsWith("/")) return env.HOME;
  const fromSystem = os.userInfo().homedir;
  return fromSystem.startsWith("/") ? fromSystem : null;
}

// The normalised path, or an Error with the text the page shows.
export function checkPathAllowed(text, { dataDir, home = homeFolder() }) {
  if (typeof text !== "string" || text === "") throw new Error("path required");
  const refused = new Error(OUTSIDE_SCOPE_TEXT);
  if (!home) throw refused;
  const target = normalizePath(text);
  if (!target.startsWith("/")) throw refused;
  const normalHome = normalizePath(home);
  const roots = rootsOutside(normalHome, dataDir);
  if (!isWithin(target, normalHome) && !roots.some((root) => isWithin(target, root))) throw refused;
  const real = resolveLinks(target);
  if (real === null) throw refused;
  const allowed = [normalHome, ...roots].some((root) => isWithin(real, resolveLinks(root) ?? root));
  if (allowed) return target;
  throw refused;
}
