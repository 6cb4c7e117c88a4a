// The notes index our MCP server answers from: the rows of the server's notes
// table held in memory with each note's whole file, its real path and its
// words, brought up to date only when a watched folder changed. A call never
// walks the notes while nothing changed, so it answers in milliseconds.
import fs from "node:fs";
import path from "node:path";
import { noteRoots } from "../notes/note_walk.js";
import { resolveLinks } from "../notes/path_scope.js";
import { MAX_TEXT_BYTES } from "../notes/reader.js";
import { indexRoot, notesOfRoot } from "../notes/store.js";
import { lower, words } from "../notes/words.js";

// Without a working watcher the folders are walked again at most this often.
export const RECHECK_MS = 2000;

function wholeFile(file) {
  try {
    return fs.statSync(file).size <= MAX_TEXT_BYTES ? fs.readFileSync(file, "utf8") : "";
  } catch {
    return null;
  }
}

function noteEntry(row) {
  const whole = wholeFile(row.path);
  if (whole === null) return null;
  const titleWords = words(lower(row.title));
  const textWords = words(lower(row.text));
  return {
    path: row.path,
    title: row.title,
    tags: JSON.parse(row.tags ?? "[]"),
    text: row.text,
    mtime: row.mtime,
    size: row.size,
    whole,
    wholeLower: lower(whole),
    real: resolveLinks(row.path) ?? row.path,
    titleWords,
    textWords,
    vocabulary: new Set([...titleWords, ...textWords]),
  };
}

// word -> the entries holding it, for finding a search's candidates without
// scanning every note.
function invertedIndex(entries) {
  const byWord = new Map();
  for (const entry of entries) {
    for (const word of entry.vocabulary) {
      const list = byWord.get(word);
      if (list) list.push(entry);
      else byWord.set(word, [entry]);
    }
  }
  return byWord;
}

export function keptNoteIndex({ db, dataDir, home, watch = true, now = Date.now }) {
  let entries = [];
  let byPath = new Map();
  let byWord = new Map();
  let version = 0;
  let dirty = true;
  let checkedAt = 0;
  let watchers = [];
  let watching = false;

  const markDirty = () => {
    dirty = true;
  };

  function stopWatching() {
    for (const watcher of watchers) watcher.close();
    watchers = [];
    watching = false;
  }

  // The scope folders, the memory files and the data folder (where the scope
  // and ignore rules live); a folder that cannot be watched falls back to
  // the timed re-check.
  function startWatching(roots) {
    stopWatching();
    if (!watch) return;
    try {
      for (const folder of roots) {
        const watcher = fs.watch(folder, { recursive: true, persistent: false }, markDirty);
        watcher.on("error", () => {
          markDirty();
          stopWatching();
        });
        watchers.push(watcher);
      }
      const rules = fs.watch(dataDir, { persistent: false }, (_event, name) => {
        if (name === null || name === "memory-scope.json" || name === "memory-store.json" || name === "ignore.json") markDirty();
      });
      rules.on("error", () => stopWatching());
      watchers.push(rules);
      watching = true;
    } catch {
      stopWatching();
    }
  }

  function rebuild() {
    const roots = home ? noteRoots(home, { dataDir, home }) : [];
    // Watch first, so a change made while the walk runs is not missed.
    startWatching(roots);
    dirty = false;
    checkedAt = now();
    if (!home) {
      entries = [];
    } else {
      indexRoot(db, home, { dataDir, reuse: false });
      const next = [];
      for (const row of notesOfRoot(db, home)) {
        const old = byPath.get(row.path);
        const entry = old && old.mtime === row.mtime && old.size === row.size ? old : noteEntry(row);
        if (entry) next.push(entry);
      }
      entries = next;
    }
    byPath = new Map(entries.map((entry) => [entry.path, entry]));
    byWord = invertedIndex(entries);
    version += 1;
  }

  function current() {
    if (dirty || (!watching && now() - checkedAt >= RECHECK_MS)) rebuild();
  }

  return {
    notes() {
      current();
      return entries;
    },
    note(file) {
      current();
      return byPath.get(file) ?? null;
    },
    // The real path of an indexed note, else of the path as it stands on disk.
    realPath(file) {
      return byPath.get(file)?.real ?? resolveLinks(path.resolve(file)) ?? file;
    },
    // The entries holding every term as a word, the last one also as the
    // beginning of a word: exactly the notes keyword search can score.
    candidates(terms) {
      current();
      let found = null;
      terms.forEach((term, j) => {
        const hits = new Set();
        if (j === terms.length - 1) {
          for (const [word, list] of byWord) if (word.startsWith(term)) for (const entry of list) hits.add(entry);
        } else {
          for (const entry of byWord.get(term) ?? []) hits.add(entry);
        }
        found = found === null ? hits : new Set([...found].filter((entry) => hits.has(entry)));
      });
      return entries.filter((entry) => found?.has(entry));
    },
    version() {
      current();
      return version;
    },
    close: stopWatching,
  };
}
