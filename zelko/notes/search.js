// Our index of the user's notes: build_index, keyword search, search by
// meaning (an embedding model when one is chosen, else word similarity,
// answered with semantic false) and near-duplicate notes.
import path from "node:path";
import { configuredEmbeddingModel } from "../models/config.js";
import { cosine, noteEmbeddingText } from "../models/embedding.js";
import {
  lower, makeSnippet, roundedScore, scoreFromMatches, searchTerms, termMatches, trimSpace, words,
} from "./words.js";
import { ftsQuery, indexRoot, normalRoot, notesOfRoot, scopedRoot } from "./store.js";
import { errorText } from "../core/reply.js";
import { baseName } from "./reader.js";
import { nearDuplicateGroups, sparseCosine, tfidfModel } from "./similarity.js";

function emptyAnswer() {
  return { results: [], count: 0, tookMs: 0 };
}

function limitOf(value, fallback) {
  return Number.isInteger(value) && value >= 0 ? value : fallback;
}

// A search walks the root every time (unchanged notes are not read again):
// a note the program saved a moment ago must be found at once, and the
// program does not tell this server about its writes.
function refresh(db, root, { dataDir, progress }) {
  indexRoot(db, root, { dataDir, progress, reuse: false });
}

// Notes that may hold every term, in path order; all notes of the root when
// the terms cannot be written as a full-text query.
function candidates(db, root, terms) {
  let found;
  try {
    found = db
      .prepare(
        "SELECT n.path, n.rel, n.title, n.text, n.mtime FROM notes_fts f " +
          "JOIN notes n ON n.rowid = f.rowid WHERE notes_fts MATCH ? AND n.root = ? ORDER BY n.path",
      )
      .all(ftsQuery(terms), root);
  } catch {
    return notesOfRoot(db, root);
  }
  const seen = new Set(found.map((note) => note.path));
  const named = nameCandidates(db, root, terms).filter((note) => !seen.has(note.path));
  if (named.length === 0) return found;
  return [...found, ...named].sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
}

// The file name counts as the title does: a heading such as "General" names
// the note less well than the name the user gave its file.
function titleWords(note) {
  return words(lower(`${note.title}\n${baseName(path.basename(note.rel))}`));
}

// Notes whose file name holds a term, which full-text search over title and
// text alone would miss.
function nameCandidates(db, root, terms) {
  const named = db.prepare("SELECT rowid, rel FROM notes WHERE root = ?").all(root)
    .filter((row) => termMatches(terms, words(lower(baseName(path.basename(row.rel)))), []).some((m) => m.inTitle));
  const read = db.prepare("SELECT path, rel, title, text, mtime FROM notes WHERE rowid = ?");
  return named.map((row) => read.get(row.rowid));
}

function searchNotes(params, { db, dataDir, progress }) {
  const started = performance.now();
  const root = scopedRoot(params.root, { dataDir });
  const limit = limitOf(params.limit, 20);
  const trimmed = trimSpace(String(params.q ?? ""));
  if (Buffer.byteLength(trimmed) < 2) return emptyAnswer();
  refresh(db, root, { dataDir, progress });
  const terms = searchTerms(lower(trimmed));
  if (terms.length === 0) return emptyAnswer();

  const scored = [];
  for (const note of candidates(db, root, terms)) {
    const matches = termMatches(terms, titleWords(note), words(lower(note.text)));
    const score = scoreFromMatches(matches, Buffer.byteLength(note.text));
    if (score >= 0) scored.push({ note, score });
  }
  scored.sort((a, b) => b.score - a.score);
  const results = scored.slice(0, limit).map(({ note, score }) => ({
    path: note.path,
    title: note.title,
    rel: note.rel,
    snippet: makeSnippet(note.text, terms),
    score: roundedScore(score),
    mtime: note.mtime,
  }));
  return { results, count: results.length, tookMs: Math.floor(performance.now() - started) };
}

function semanticResult(note, terms, score) {
  return {
    path: note.path, title: note.title, rel: note.rel,
    snippet: makeSnippet(note.text, terms), score: roundedScore(score),
  };
}

// Lexical models by root, kept while the root's rows are unchanged.
const lexicalModels = new Map();

function lexicalModel(db, root, notes) {
  const stamp = db.prepare("SELECT indexed_at FROM indexed_roots WHERE root = ?").get(root)?.indexed_at;
  const cached = lexicalModels.get(root);
  if (cached && cached.stamp === stamp && cached.size === notes.length) return cached.model;
  const model = tfidfModel(notes.map((n) => `${n.title}\n${n.title}\n${n.text}`));
  lexicalModels.set(root, { stamp, size: notes.length, model });
  return model;
}

const EMBED_BATCH = 32;

async function noteVectors(db, embedder, notes) {
  const get = db.prepare("SELECT mtime, vector FROM note_embeddings WHERE path = ? AND model = ?");
  const put = db.prepare(
    "INSERT INTO note_embeddings (path, model, mtime, vector) VALUES (?, ?, ?, ?) " +
      "ON CONFLICT(path, model) DO UPDATE SET mtime = excluded.mtime, vector = excluded.vector",
  );
  const vectors = new Array(notes.length);
  const missing = [];
  notes.forEach((note, i) => {
    const row = get.get(note.path, embedder.model);
    if (row && row.mtime === note.mtime) vectors[i] = JSON.parse(row.vector);
    else missing.push(i);
  });
  for (let at = 0; at < missing.length; at += EMBED_BATCH) {
    const batch = missing.slice(at, at + EMBED_BATCH);
    const embedded = await embedder.embed(batch.map((i) => noteEmbeddingText(notes[i])));
    batch.forEach((i, k) => {
      vectors[i] = embedded[k];
      put.run(notes[i].path, embedder.model, notes[i].mtime, JSON.stringify(embedded[k]));
    });
  }
  return vectors;
}

function ranked(notes, scores, limit, terms) {
  return notes
    .map((note, i) => ({ note, score: scores[i] }))
    .filter(({ score }) => score > 0)
    .sort((a, b) => b.score - a.score)
    .slice(0, limit)
    .map(({ note, score }) => semanticResult(note, terms, score));
}

async function searchSemantic(params, context, { scoped = true } = {}) {
  const { db, dataDir, progress } = context;
  const root = scoped ? scopedRoot(params.root, { dataDir }) : normalRoot(params.root);
  const limit = limitOf(params.limit, 8);
  const q = trimSpace(String(params.q ?? ""));
  if (q === "") return { results: [], semantic: false };
  refresh(db, root, { dataDir, progress });
  const notes = notesOfRoot(db, root);
  const terms = searchTerms(lower(q));
  const embedder = await configuredEmbeddingModel(context);
  let embedError;
  if (embedder) {
    try {
      const [query] = await embedder.embed([q]);
      const vectors = await noteVectors(db, embedder, notes);
      const scores = vectors.map((v) => cosine(query, v));
      return { results: ranked(notes, scores, limit, terms), semantic: true, model: embedder.model };
    } catch (error) {
      embedError = errorText(error);
    }
  }
  const model = lexicalModel(db, root, notes);
  const query = model.query(q);
  const scores = model.vectors.map((v) => sparseCosine(query, v));
  const answer = { results: ranked(notes, scores, limit, terms), semantic: false, similarity: "lexical" };
  if (embedError !== undefined) answer.embedError = embedError;
  return answer;
}

function dedup(params, { db, dataDir, progress }) {
  const root = scopedRoot(params.root, { dataDir });
  refresh(db, root, { dataDir, progress });
  const notes = notesOfRoot(db, root);
  progress?.report("dedup", { phase: "running", kind: "notes", done: 0, total: notes.length, label: root });
  const groups = nearDuplicateGroups(notes.map((n) => n.text));
  const clusters = groups.map(({ members, similarity }) => ({
    reason: `similar text (${Math.round(similarity * 100)}% of word runs shared)`,
    similarity: roundedScore(similarity),
    notes: members.map((i) => ({
      path: notes[i].path, title: notes[i].title, rel: notes[i].rel, size: notes[i].size,
    })),
  }));
  progress?.report("dedup", { phase: "done", kind: "notes", done: notes.length, total: notes.length, label: root });
  return { clusters };
}

function buildIndex(params, { db, dataDir, progress }) {
  const root = scopedRoot(params.root, { dataDir });
  const { count } = indexRoot(db, root, { dataDir, progress, force: params.force === true, reuse: false });
  return { root, count: count ?? notesOfRoot(db, root).length };
}

// The server's own texts (the support assistant's help) are searched as notes
// are, but lie outside the user's folders; no route reaches this.
export const jobs = {
  search_server_texts: (params, context) => searchSemantic(params, context, { scoped: false }),
};

export const routes = {
  build_index: buildIndex,
  search_notes: searchNotes,
  search_semantic: searchSemantic,
  dedup,
};
