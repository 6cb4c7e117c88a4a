// Boilerplate: a statement that this many notes make word for word (a
// footer, a template's line, "This page is part of the help") is not
// something the user knows. The statements found so are kept as a setting,
// so that a later build of one note leaves them out too.
import { getSetting, setSetting } from "../core/settings.js";
import { writeInTurns } from "../core/write_turns.js";
import { drawnKey } from "./decisions.js";

export const COMMON_NOTES = 5;
const COMMON_KEY = "memory_common_statements";
const MAX_COMMON = 5000;
const DROPS_PER_STATEMENT = 500;

function commonStatements(db) {
  return new Set(getSetting(db, COMMON_KEY) ?? []);
}

// The boilerplate a build knows as it goes: the statements found by earlier
// builds, and those that enough of the notes this build wrote make. A note
// this build wrote keeps what it gives until the build ends, so a statement
// found here is found again once the build is over, and the memories later
// notes would draw from it need not be written at all.
export function boilerplateFinder(db) {
  const before = commonStatements(db);
  const notes = new Map();
  const found = new Set();
  return {
    before,
    found,
    // Counts the statements (their drawn keys) that one written note gives.
    noteGives(notePath, keys) {
      for (const key of keys) {
        if (key === "" || found.has(key)) continue;
        let giving = notes.get(key);
        if (!giving) notes.set(key, (giving = new Set()));
        giving.add(notePath);
        if (giving.size >= COMMON_NOTES) {
          found.add(key);
          notes.delete(key);
        }
      }
    },
    has: (key) => before.has(key) || found.has(key),
  };
}

// Finds the statements that enough notes make, or that the build found
// (`foundByBuild`, whose memories it did not write), and takes their
// memories out, but for those the user reworded, which are theirs now.
// Answers how many memories went.
export function dropCommonStatements(db, foundByBuild = new Set()) {
  // Rows as [id, source_path, whether the text is the drawn one, drawn_text].
  const rows = db.prepare(
    `SELECT id, source_path, text = drawn_text, drawn_text FROM memories
     WHERE source_path IS NOT NULL AND drawn_text IS NOT NULL ORDER BY id`,
  ).raw().all();
  const groups = new Map();
  for (const row of rows) {
    const key = drawnKey(row[3]);
    if (key === "") continue;
    const group = groups.get(key);
    if (group) group.push(row);
    else groups.set(key, [row]);
  }
  const common = commonStatements(db);
  const fromEnoughNotes = (group) => group.length >= COMMON_NOTES && new Set(group.map((row) => row[1])).size >= COMMON_NOTES;
  const found = [...groups].filter(([key, group]) => common.has(key) || foundByBuild.has(key) || fromEnoughNotes(group));
  if (found.length === 0 && foundByBuild.size === 0) return 0;
  // Many rows go in each statement: the search index behind the memories
  // writes out what it holds at the start of every statement that changes it.
  const drop = db.prepare("DELETE FROM memories WHERE id IN (SELECT value FROM json_each(?))");
  const count = db.prepare("UPDATE memory_sources SET memories = max(0, memories - ?) WHERE path = ?");
  const drops = [];
  for (const [key, group] of found) {
    common.add(key);
    for (const [id, source, drawn] of group) if (drawn) drops.push([id, source]);
  }
  for (const key of foundByBuild) common.add(key);
  const statements = [];
  for (let at = 0; at < drops.length; at += DROPS_PER_STATEMENT) statements.push(drops.slice(at, at + DROPS_PER_STATEMENT));
  let dropped = 0;
  // Each statement's rows go with their notes' counts, so the counts agree
  // with the rows between turns.
  writeInTurns(db, statements, (rowsOfStatement) => {
    dropped += drop.run(JSON.stringify(rowsOfStatement.map(([id]) => id))).changes;
    const lost = new Map();
    for (const [, source] of rowsOfStatement) lost.set(source, (lost.get(source) ?? 0) + 1);
    for (const [source, n] of lost) count.run(n, source);
  });
  setSetting(db, COMMON_KEY, [...common].slice(-MAX_COMMON));
  return dropped;
}
