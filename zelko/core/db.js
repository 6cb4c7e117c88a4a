// Zelko's own data lives in one SQLite file of the data folder. WAL mode keeps
// readers (the MCP server among them) from blocking the writer, and survives a
// kill at any moment. The folder and every file in it are the user's alone:
// the folder is made owner-only, and the database file is made owner-only
// before SQLite opens it, since SQLite gives its WAL and shared-memory files
// the mode of the database file.
import fs from "node:fs";
import path from "node:path";
import Database from "better-sqlite3";

export const DATABASE_FILE = "zelko.db";
export const FOLDER_MODE = 0o700;
export const FILE_MODE = 0o600;
// How long a connection waits for another's write lock before it fails.
export const BUSY_TIMEOUT_MS = 5000;

const prepared = new WeakMap();

// A statement prepared once per connection, found again by its text: for
// those run over and over (by a build for every name it meets, by a search
// on every call). A caller that sets a mode on it (`pluck`) sets it each time.
export function preparedStatement(db, sql) {
  let byText = prepared.get(db);
  if (!byText) prepared.set(db, (byText = new Map()));
  let found = byText.get(sql);
  if (!found) byText.set(sql, (found = db.prepare(sql)));
  return found;
}

export function ensureDataFolder(folder) {
  fs.mkdirSync(folder, { recursive: true, mode: FOLDER_MODE });
  fs.chmodSync(folder, FOLDER_MODE);
}

export function openDatabase(folder) {
  ensureDataFolder(folder);
  const file = path.join(folder, DATABASE_FILE);
  fs.closeSync(fs.openSync(file, "a", FILE_MODE));
  for (const name of [DATABASE_FILE, `${DATABASE_FILE}-wal`, `${DATABASE_FILE}-shm`]) {
    try {
      fs.chmodSync(path.join(folder, name), FILE_MODE);
    } catch (error) {
      if (error.code !== "ENOENT") throw error;
    }
  }
  const db = new Database(file, { timeout: BUSY_TIMEOUT_MS });
  db.pragma("journal_mode = WAL");
  return db;
}

// Takes group and other rights off everything under the folder made before
// the folder was owner-only. Links are neither followed nor changed, so
// nothing outside the folder is touched.
export async function mendDataFolderModes(folder, { log = () => {} } = {}) {
  const pending = [folder];
  let mended = 0;
  while (pending.length > 0) {
    const current = pending.pop();
    let entries;
    try {
      entries = await fs.promises.readdir(current, { withFileTypes: true });
    } catch {
      continue;
    }
    for (const entry of entries) {
      const full = path.join(current, entry.name);
      if (!entry.isDirectory() && !entry.isFile()) continue;
      try {
        const { mode } = await fs.promises.lstat(full);
        const wanted = entry.isDirectory() ? (mode & 0o700) | 0o700 : mode & 0o700;
        if ((mode & 0o777) !== wanted) {
          await fs.promises.chmod(full, wanted);
          mended += 1;
        }
      } catch {
        continue;
      }
      if (entry.isDirectory()) pending.push(full);
    }
  }
  if (mended > 0) log(`made ${mended} files of the data folder the user's alone`);
  return mended;
}
