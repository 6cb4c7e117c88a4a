// The memory scope as memory-scope.json holds it, and the choice the shell
// offers before the first build: the home folder's own folders, those that
// look like notes ticked.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const SCOPE_FILE = "memory-scope.json";
const NOTE_FOLDERS = /notes|obsidian|vault|journal|wiki|logseq/i;

function readJson(file) {
  try {
    const value = JSON.parse(fs.readFileSync(file, "utf8"));
    return value && typeof value === "object" && !Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

export function readScope(dataDir) {
  const scope = readJson(path.join(dataDir, SCOPE_FILE)) ?? {};
  const folders = Array.isArray(scope.folders)
    ? scope.folders.filter((f) => typeof f === "string" && path.isAbsolute(f))
    : [];
  return { confirmed: scope.confirmed === true, folders };
}

function suggestedFolders(home) {
  let entries;
  try {
    entries = fs.readdirSync(home, { withFileTypes: true });
  } catch {
    return [];
  }
  return entries
    .filter((e) => e.isDirectory() && !e.name.startsWith("."))
    .map((e) => ({ path: path.join(home, e.name), label: e.name, checked: NOTE_FOLDERS.test(e.name) }))
    .sort((a, b) => Number(b.checked) - Number(a.checked) || a.label.localeCompare(b.label));
}

// Read again only when the scope file changes, since the progress report
// asks for it often.
const cache = new Map();

export function readScopeChoice(dataDir, home = os.homedir()) {
  const file = path.join(dataDir, SCOPE_FILE);
  const stamp = `${home}:${fs.statSync(file, { throwIfNoEntry: false })?.mtimeMs ?? "none"}`;
  const cached = cache.get(dataDir);
  if (cached?.stamp === stamp) return cached.choice;
  const { confirmed, folders } = readScope(dataDir);
  const choice = confirmed && folders.length > 0
    ? { needsChoice: false, folders: [] }
    : { needsChoice: true, folders: suggestedFolders(home) };
  cache.set(dataDir, { stamp, choice });
  return choice;
}
