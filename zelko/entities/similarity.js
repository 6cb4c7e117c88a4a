// Pairs of entities whose names look like one thing written two ways: the
// same letters apart from spacing and marks, one name the start of the
// other's words, or names a letter or two apart.
import { slugOf } from "./store.js";

const MAX_COMPARED = 2000;
const CLOSE_ENOUGH = 0.85;

function letters(name) {
  return slugOf(name).replace(/-/g, "");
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
  const s = slugOf(short).split("-");
  const l = slugOf(long).split("-");
  return s.length < l.length && s.every((word, i) => l[i] === word) && s.join("").length >= 3;
}

function score(a, b) {
  const la = letters(a.name);
  const lb = letters(b.name);
  if (la === lb) return { score: 1, reason: "same name" };
  if (startsWords(a.name, b.name) || startsWords(b.name, a.name)) return { score: 0.9, reason: "one name starts the other" };
  const like = likeness(la, lb);
  return like >= CLOSE_ENOUGH ? { score: Number(like.toFixed(2)), reason: "similar spelling" } : null;
}

function compatible(a, b) {
  return a.type === b.type || a.type === "topic" || b.type === "topic" || a.type === "other" || b.type === "other";
}

// [{ survivorKey, survivorId, survivorName, loserKey, loserId, loserName, score, reason }], best first. The
// entity with more memories (else the longer name) survives.
export function mergeSuggestions(db) {
  const rows = db.prepare(
    `SELECT e.id, e.canonical_key, e.name, e.type, e.confirmed,
       (SELECT count(*) FROM entity_memories x WHERE x.entity_id = e.id AND x.detached = 0) AS memories
     FROM entities e WHERE e.status != 'deleted' ORDER BY memories DESC, e.id LIMIT ?`,
  ).all(MAX_COMPARED);
  const settled = new Set(db.prepare("SELECT id FROM inbox_settled WHERE id LIKE 'merge:%'").pluck().all());
  const out = [];
  for (let i = 0; i < rows.length; i += 1) {
    for (let j = i + 1; j < rows.length; j += 1) {
      const [a, b] = [rows[i], rows[j]];
      if (!compatible(a, b)) continue;
      const found = score(a, b);
      if (!found) continue;
      const aFirst = a.memories !== b.memories ? a.memories > b.memories : a.name.length >= b.name.length;
      const [survivor, loser] = aFirst ? [a, b] : [b, a];
      if (settled.has(`merge:${survivor.id}:${loser.id}`)) continue;
      out.push({
        survivorKey: survivor.canonical_key, survivorId: survivor.id, survivorName: survivor.name,
        loserKey: loser.canonical_key, loserId: loser.id, loserName: loser.name, ...found,
      });
    }
  }
  return out.sort((x, y) => y.score - x.score);
}
