// Pairs of entities whose names look like one thing written two ways: the
// same letters apart from spacing and marks, one name the start of the
// other's words, or names a letter or two apart.
import { slugOf } from "./store.js";

const CLOSE_ENOUGH = 0.85;

// A name's forms that the comparisons read, worked out once per entity.
function formsOf(name) {
  const words = slugOf(name).split("-");
  return { words, letters: words.join("") };
}

// Edit distance turned into a likeness from 0 to 1.
function likeness(a, b) {
  if (a === b) return 1;
  const row = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i += 1) {
    let diagonal = row[0];
    row[0] = i;
    for (let j = 1; j <= b.length; j += 1) {
      const above = row[j];
      row[j] = Math.min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] === b[j - 1] ? 0 : 1));
      diagonal = above;
    }
  }
  return 1 - row[b.length] / Math.max(a.length, b.length);
}

function startsWords(short, long) {
  return short.words.length < long.words.length && short.words.every((word, i) => long.words[i] === word)
    && short.letters.length >= 3;
}

function score(a, b) {
  const la = a.forms.letters;
  const lb = b.forms.letters;
  if (la === lb) return { score: 1, reason: "same name" };
  if (startsWords(a.forms, b.forms) || startsWords(b.forms, a.forms)) return { score: 0.9, reason: "one name starts the other" };
  // Names further apart in length than the likeness allows need no comparing.
  if (Math.abs(la.length - lb.length) > (1 - CLOSE_ENOUGH) * Math.max(la.length, lb.length)) return null;
  const like = likeness(la, lb);
  return like >= CLOSE_ENOUGH ? { score: Number(like.toFixed(2)), reason: "similar spelling" } : null;
}

function compatible(a, b) {
  return a.type === b.type || a.type === "topic" || b.type === "topic" || a.type === "other" || b.type === "other";
}

// Only neighbours are compared, which keeps the work near-linear in the
// number of entities: names next to each other when sorted by their letters
// or by their letters read backwards (the same letters, or a letter or two
// apart at either end), and names whose first words are the same (one name
// the start of the other's words), in blocks of a bounded size.
const NEIGHBOURS = 12;
const MAX_BLOCK = 60;

function candidatePairs(rows) {
  const pairs = new Set();
  const pair = (i, j) => pairs.add(i < j ? i * rows.length + j : j * rows.length + i);
  const backwards = rows.map((row) => [...row.forms.letters].reverse().join(""));
  for (const key of [(i) => rows[i].forms.letters, (i) => backwards[i]]) {
    const order = rows.map((_, i) => i).sort((a, b) => (key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : a - b));
    for (let i = 0; i < order.length; i += 1)
      for (let j = i + 1; j <= i + NEIGHBOURS && j < order.length; j += 1) pair(order[i], order[j]);
  }
  const blocks = new Map();
  rows.forEach((row, index) => {
    const { words } = row.forms;
    for (let n = 1; n <= words.length; n += 1) {
      const block = words.slice(0, n).join("-");
      if (!blocks.has(block)) blocks.set(block, []);
      const members = blocks.get(block);
      if (members.length < MAX_BLOCK) members.push(index);
    }
  });
  for (const members of blocks.values())
    for (let i = 0; i < members.length; i += 1)
      for (let j = i + 1; j < members.length; j += 1) pair(members[i], members[j]);
  return [...pairs].map((key) => [rows[Math.floor(key / rows.length)], rows[key % rows.length]]);
}

// Works out the merge suggestions and stores them, replacing the last ones;
// run by the build in its worker, since it grows with the graph. The entity
// with more memories (else the longer name) survives. Answers how many.
export function storeMergeSuggestions(db) {
  const rows = db.prepare(
    `SELECT e.id, e.name, e.type,
       (SELECT count(*) FROM entity_memories x WHERE x.entity_id = e.id AND x.detached = 0) AS memories
     FROM entities e WHERE e.status != 'deleted' ORDER BY memories DESC, e.id`,
  ).all().map((row) => ({ ...row, forms: formsOf(row.name) }));
  const found = [];
  for (const [a, b] of candidatePairs(rows)) {
    if (!compatible(a, b)) continue;
    const scored = score(a, b);
    if (!scored) continue;
    const aFirst = a.memories !== b.memories ? a.memories > b.memories : a.name.length >= b.name.length;
    const [survivor, loser] = aFirst ? [a, b] : [b, a];
    found.push([survivor.id, loser.id, scored.score, scored.reason]);
  }
  const insert = db.prepare(
    "INSERT OR REPLACE INTO entity_merge_suggestions (survivor_id, loser_id, score, reason) VALUES (?, ?, ?, ?)",
  );
  db.transaction(() => {
    db.exec("DELETE FROM entity_merge_suggestions");
    for (const row of found) insert.run(...row);
  })();
  return found.length;
}

// [{ survivorKey, survivorId, survivorName, loserKey, loserId, loserName, score, reason }], best first, as
// the last build stored them: a pair settled by the user, or with a side
// since merged or deleted, is left out.
export function mergeSuggestions(db, limit = 200) {
  return db.prepare(
    `SELECT s.survivor_id AS survivorId, a.canonical_key AS survivorKey, a.name AS survivorName,
       s.loser_id AS loserId, b.canonical_key AS loserKey, b.name AS loserName, s.score, s.reason
     FROM entity_merge_suggestions s
     JOIN entities a ON a.id = s.survivor_id AND a.status != 'deleted'
     JOIN entities b ON b.id = s.loser_id AND b.status != 'deleted'
     WHERE NOT EXISTS (SELECT 1 FROM inbox_settled t WHERE t.id = 'merge:' || s.survivor_id || ':' || s.loser_id)
     ORDER BY s.score DESC, s.survivor_id, s.loser_id LIMIT ?`,
  ).all(limit).map((row) => ({
    survivorKey: row.survivorKey, survivorId: row.survivorId, survivorName: row.survivorName,
    loserKey: row.loserKey, loserId: row.loserId, loserName: row.loserName, score: row.score, reason: row.reason,
  }));
}
