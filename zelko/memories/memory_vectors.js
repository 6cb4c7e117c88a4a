// The memories' vectors of the embedding model in force: made as memories
// are made, read by the search by meaning and the duplicate search. A vector
// holds only for the wording it was made from, so a reworded memory is
// embedded again.
import { cosine } from "../models/embedding.js";

const BATCH = 32;
// Parsed vectors, by model and memory, while the wording stays the same:
// a search reads each stored vector once, not once per query.
const parsed = new Map();

// Active memories that have no vector of `model` for their present wording.
export function unembedded(db, model, limit = -1) {
  return db.prepare(
    `SELECT m.id, m.text FROM memories m LEFT JOIN memory_embeddings e
       ON e.memory_id = m.id AND e.model = ? AND e.text = m.text
     WHERE m.status = 'active' AND e.memory_id IS NULL ORDER BY m.id LIMIT ?`,
  ).all(model, limit);
}

// Embeds up to `limit` memories that lack a vector; answers how many it made.
// A failing model throws, and what was embedded before stays stored.
export async function embedMemories(db, embedder, { limit = -1 } = {}) {
  const rows = unembedded(db, embedder.model, limit);
  const put = db.prepare(
    `INSERT INTO memory_embeddings (memory_id, model, vector, text) VALUES (?, ?, ?, ?)
     ON CONFLICT(memory_id, model) DO UPDATE SET vector = excluded.vector, text = excluded.text`,
  );
  for (let at = 0; at < rows.length; at += BATCH) {
    const batch = rows.slice(at, at + BATCH);
    const vectors = await embedder.embed(batch.map((row) => row.text));
    db.transaction(() => batch.forEach((row, i) => put.run(row.id, embedder.model, JSON.stringify(vectors[i]), row.text)))();
  }
  return rows.length;
}

// The vectors of the given memory rows ({ id, text }) that `model` holds for
// their present wording, by id.
export function vectorsOf(db, model, rows) {
  const read = db.prepare("SELECT vector FROM memory_embeddings WHERE memory_id = ? AND model = ? AND text = ?").pluck();
  const found = new Map();
  for (const row of rows) {
    const key = `${model}\n${row.id}`;
    let entry = parsed.get(key);
    if (entry?.text !== row.text) {
      const stored = read.get(row.id, model, row.text);
      entry = stored === undefined ? null : { text: row.text, vector: JSON.parse(stored) };
      if (entry) parsed.set(key, entry);
      else parsed.delete(key);
    }
    if (entry) found.set(row.id, entry.vector);
  }
  return found;
}

// Groups of memories whose vectors are at least `threshold` alike, each
// group a list of ids in the order given, every memory in one group at most.
export function alikeGroups(ids, vectors, threshold) {
  const parent = ids.map((_, i) => i);
  const find = (i) => (parent[i] === i ? i : (parent[i] = find(parent[i])));
  for (let i = 0; i < ids.length; i += 1) {
    for (let j = i + 1; j < ids.length; j += 1) {
      if (cosine(vectors[i], vectors[j]) >= threshold) parent[find(j)] = find(i);
    }
  }
  const groups = new Map();
  ids.forEach((id, i) => {
    const root = find(i);
    if (!groups.has(root)) groups.set(root, []);
    groups.get(root).push(id);
  });
  return [...groups.values()].filter((group) => group.length > 1);
}
