// The notes index our MCP server answers from: the rows of the server's notes
// table held in memory with each note's whole file lower-cased (for the
// blocked words), its real path and its word counts, brought up to date only when a watched folder changed. A call never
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

export function wholeFile(file) {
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
  const counts = new Map();
  for (const word of textWords) counts.set(word, (counts.get(word) ?? 0) + 1);
  return {
    path: row.path,
    title: row.title,
    tags: JSON.parse(row.tags ?? "[]"),
    text: row.text,
    bytes: Buffer.byteLength(row.text),
    mtime: row.mtime,
    size: row.size,
    wholeLower: lower(whole),
    real: resolveLinks(row.path) ?? row.path,
    titleWords,
    counts,
  };
}

// word -> the orders of the entries holding it, and beside each how often
// its text holds the word (0 for a word of the title only), for finding a
// search's candidates without scanning every note. Plain numbers, not the
// entries: a prefix may begin words that fifty thousand notes hold between
// them, and reaching each entry's own word counts cost most of a search.
function invertedIndex(entries) {
  const byWord = new Map();
  const add = (word, order, count) => {
    const posting = byWord.get(word);
    if (!posting) byWord.set(word, { orders: [order], counts: [count] });
    else if (posting.orders.at(-1) !== order) {
      posting.orders.push(order);
      posting.counts.push(count);
    }
  };
  for (const entry of entries) {
    for (const [word, count] of entry.counts) add(word, entry.order, count);
    for (const word of entry.titleWords) add(word, entry.order, 0);
  }
  return byWord;
}

// The first place in the sorted `words` whose word is not below `term`.
function firstAtLeast(words, term) {
  let low = 0;
  let high = words.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (words[middle] < term) low = middle + 1;
    else high = middle;
  }
  return low;
}

export function keptNoteIndex({ db, dataDir, home, watch = true, now = Date.now }) {
  let entries = [];
  let byPath = new Map();
  let byWord = new Map();
  let sortedWords = [];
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
    entries.forEach((entry, i) => {
      entry.order = i;
    });
    byWord = invertedIndex(entries);
    sortedWords = [...byWord.keys()].sort();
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
    // beginning of a word: exactly the notes keyword search can score; with
    // `lastHits`, by entry order, how many text words the last term begins.
    candidates(terms) {
      current();
      const lastHits = new Uint32Array(entries.length);
      const last = terms.at(-1);
      // The entries holding every term but the last, in order; all of them
      // when there is only one term.
      let pool = entries;
      if (terms.length > 1) {
        const marks = new Uint16Array(entries.length);
        terms.slice(0, -1).forEach((term, j) => {
          for (const order of byWord.get(term)?.orders ?? []) if (marks[order] === j) marks[order] = j + 1;
        });
        pool = entries.filter((entry) => marks[entry.order] === terms.length - 1);
      }
      const begun = [];
      let postings = 0;
      for (let at = firstAtLeast(sortedWords, last); at < sortedWords.length && sortedWords[at].startsWith(last); at += 1) {
        begun.push(sortedWords[at]);
        postings += byWord.get(sortedWords[at]).orders.length;
      }
      const met = new Uint8Array(entries.length);
      // Walk whichever is quicker: the notes left, word by word, or the
      // lists of the words the last term begins, whose numbers cost a few
      // hundred times less each than a note's words.
      if (pool.length * 512 < postings) {
        for (const entry of pool) {
          let hits = 0;
          for (const [word, count] of entry.counts) if (word.startsWith(last)) hits += count;
          lastHits[entry.order] = hits;
          if (hits > 0 || entry.titleWords.some((word) => word.startsWith(last))) met[entry.order] = 1;
        }
      } else {
        const inPool = pool === entries ? null : new Uint8Array(entries.length);
        if (inPool) for (const entry of pool) inPool[entry.order] = 1;
        for (const word of begun) {
          const { orders, counts } = byWord.get(word);
          for (let k = 0; k < orders.length; k += 1) {
            const order = orders[k];
            if (inPool && !inPool[order]) continue;
            met[order] = 1;
            lastHits[order] += counts[k];
          }
        }
      }
      return { entries: pool.filter((entry) => met[entry.order] === 1), lastHits };
    },
    version() {
      current();
      return version;
    },
    close: stopWatching,
  };
}
