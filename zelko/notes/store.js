// Our own index of the user's notes, in the server's SQLite file: one row per
// note of each indexed root, with a full-text table over titles and texts.
import fs from "node:fs";
import path from "node:path";
import { writeInTurns } from "../core/write_turns.js";
import { collectNotePaths } from "./note_walk.js";
import { checkPathAllowed } from "./path_scope.js";
import { readNote } from "./reader.js";

// Roots indexed within this window are searched as they are.
export const REUSE_MS = 20000;

export function normalRoot(root) {
  if (typeof root !== "string" || !path.isAbsolute(root)) throw new Error("root must be an absolute path");
  return path.resolve(root);
}

// A root a route was given, held to the path scope as the program's own
// commands hold it: the home folder or a memory location.
export function scopedRoot(root, { dataDir }) {
  return normalRoot(checkPathAllowed(normalRoot(root), { dataDir }));
}

// Walks the root and brings its rows up to date: notes whose size and
// modification time are unchanged are not read again. The rows are written
// in turns, each note's old row and new one in the same.
// `reuse` false walks even inside the reuse window; `force` reads every note.
// `changed` counts the notes added, read again or removed.
export function indexRoot(db, root, { dataDir, progress, force = false, reuse = true, now = Date.now } = {}) {
  const known = db.prepare("SELECT indexed_at FROM indexed_roots WHERE root = ?").get(root);
  if (!force && reuse && known && now() - known.indexed_at < REUSE_MS) return { root, count: null, reused: true };

  const files = collectNotePaths(root, { dataDir });
  const existing = new Map(
    db.prepare("SELECT path, size, mtime FROM notes WHERE root = ?").all(root).map((r) => [r.path, r]),
  );
  const remove = db.prepare("DELETE FROM notes WHERE root = ? AND path = ?");
  const insert = db.prepare(
    "INSERT INTO notes (root, path, rel, title, tags, text, size, mtime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
  );
  let done = 0;
  let changed = 0;
  progress?.report("index", { phase: "running", kind: "notes", done, total: files.length, label: root });
  const seen = new Set(files);
  writeInTurns(db, [...existing.keys()].filter((file) => !seen.has(file)), (file) => {
    remove.run(root, file);
    changed += 1;
  });
  writeInTurns(db, files, (file) => {
    done += 1;
    const old = existing.get(file);
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      if (old) {
        remove.run(root, file);
        changed += 1;
      }
      return;
    }
    if (!force && old && old.size === stat.size && old.mtime === stat.mtimeMs) return;
    changed += 1;
    const note = readNote(file, root);
    if (old) remove.run(root, file);
    if (note) {
      insert.run(root, note.path, note.rel, note.title, JSON.stringify(note.tags), note.text, note.size, note.mtime);
    }
  });
  db.prepare(
    "INSERT INTO indexed_roots (root, indexed_at, count) VALUES (?, ?, ?) " +
      "ON CONFLICT(root) DO UPDATE SET indexed_at = excluded.indexed_at, count = excluded.count",
  ).run(root, now(), files.length);
  progress?.report("index", {
    phase: "done", kind: "notes", done, total: files.length, label: root, updatedAt: now(),
  });
  return { root, count: files.length, reused: false, changed };
}

// Brings every root the user indexed up to date with the files as they are
// now; answers how many notes were added, changed or removed. A root whose
// folder is gone is left as it was indexed.
export function refreshIndexedRoots(db, { dataDir }) {
  let changed = 0;
  for (const root of db.prepare("SELECT root FROM indexed_roots ORDER BY root").pluck().all()) {
    if (!fs.existsSync(root)) continue;
    changed += indexRoot(db, root, { dataDir, reuse: false }).changed;
  }
  return changed;
}

export function notesOfRoot(db, root) {
  return db.prepare("SELECT rowid, path, rel, title, tags, text, size, mtime FROM notes WHERE root = ? ORDER BY path").all(root);
}

// Every indexed row of the path: the note itself, or all under a folder.
export function removeIndexedPath(db, target) {
  const result = db
    .prepare("DELETE FROM notes WHERE path = ? OR substr(path, 1, ?) = ?")
    .run(target, target.length + 1, `${target}/`);
  return result.changes;
}

// An FTS5 query that finds every note holding each term as a word, the last
// one also as a word's beginning: a superset of the keyword search's matches.
export function ftsQuery(terms) {
  return terms
    .map((term, j) => `"${term.replaceAll('"', '""')}"${j === terms.length - 1 ? "*" : ""}`)
    .join(" AND ");
}
