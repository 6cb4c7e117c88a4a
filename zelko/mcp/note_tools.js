// The notes tools: the notes index our MCP server keeps over the confirmed
// memory scope (the home folder stands for it), with every note the policy
// hides left out. A note is checked against the blocked words in its whole
// file, code blocks included.
import path from "node:path";
import { configuredChatModel, noModelText } from "../models/config.js";
import { answerFromNotes, bestNotes } from "../notes/note_ai.js";
import { isMarkdownName, normalizePath } from "../notes/note_rules.js";
import { sparseCosine, tfidfModel } from "../notes/similarity.js";
import { lower, makeSnippet, roundedScore, scoreFromMatches, searchTerms, trimSpace } from "../notes/words.js";
import { wholeFile } from "./note_index.js";
import { mentionsBlocked, noteShared } from "./sharing.js";

export const NOT_SHARED_TEXT = "That note is not shared with AI apps.";

function noteSummary(entry) {
  return { path: entry.path, title: entry.title, tags: entry.tags, mtime: entry.mtime };
}

function limitOf(value, fallback) {
  return Number.isInteger(value) && value > 0 ? Math.min(value, 100) : fallback;
}

function visibleNotes(context) {
  return context.notes.notes().filter((entry) => noteShared(context.rules, entry));
}

export function findSharedNote(context, file) {
  if (typeof file !== "string" || !path.isAbsolute(file) || !isMarkdownName(path.basename(file))) return null;
  const entry = context.notes.note(normalizePath(file));
  return entry && noteShared(context.rules, entry) ? entry : null;
}

// How each term meets an indexed note, as keyword search counts it (the
// last term also matches the words it begins, counted by the index).
function termMatches(terms, lastHits, entry) {
  return terms.map((term, j) => {
    if (j < terms.length - 1) return { inTitle: entry.titleWords.includes(term), hits: entry.counts.get(term) ?? 0 };
    return { inTitle: entry.titleWords.some((word) => word.startsWith(term)), hits: lastHits[entry.order] };
  });
}

// Keyword search as our server's search route scores it, over the kept
// index: the best shared notes first, ties in path order.
export function searchNoteRows(context, query, limit) {
  const trimmed = trimSpace(String(query ?? ""));
  if (Buffer.byteLength(trimmed) < 2) return [];
  const terms = searchTerms(lower(trimmed));
  if (terms.length === 0) return [];
  const scored = [];
  const { entries, lastHits } = context.notes.candidates(terms);
  for (const entry of entries) {
    if (!noteShared(context.rules, entry)) continue;
    const score = scoreFromMatches(termMatches(terms, lastHits, entry), entry.bytes);
    if (score >= 0) scored.push({ entry, score });
  }
  scored.sort((a, b) => b.score - a.score);
  return scored.slice(0, limit).map(({ entry, score }) => ({
    path: entry.path, title: entry.title, snippet: makeSnippet(entry.text, terms), score: roundedScore(score),
  }));
}

// The file is read again for its answer, and held to the blocked words as
// read, so a change the index has not seen yet never slips out.
function readNote({ path: file }, context) {
  const entry = findSharedNote(context, file);
  const text = entry ? wholeFile(entry.path) : null;
  if (text === null || mentionsBlocked(context.rules, text)) throw new Error(NOT_SHARED_TEXT);
  return { ...noteSummary(entry), text };
}

// The word model of the shared notes, kept while the index and the policy
// stand as they were.
const relatedModels = new WeakMap();

function relatedModel(context, rows) {
  const key = `${context.notes.version()}\n${JSON.stringify([context.rules.folders, context.rules.words])}`;
  const cached = relatedModels.get(context.notes);
  if (cached?.key === key) return cached;
  const model = { key, rows, tfidf: tfidfModel(rows.map((row) => `${row.title}\n${row.title}\n${row.text}`)) };
  relatedModels.set(context.notes, model);
  return model;
}

function relatedNotes({ path: file, limit }, context) {
  const target = findSharedNote(context, file);
  if (!target) throw new Error(NOT_SHARED_TEXT);
  const { rows, tfidf } = relatedModel(context, visibleNotes(context));
  const query = tfidf.vectors[rows.indexOf(target)];
  const ranked = rows
    .map((row, i) => ({ row, score: sparseCosine(query, tfidf.vectors[i]) }))
    .filter(({ row, score }) => row !== target && score > 0)
    .sort((a, b) => b.score - a.score);
  return { notes: ranked.slice(0, limitOf(limit, 5)).map(({ row }) => noteSummary(row)) };
}

function recentNotes({ limit }, context) {
  const count = limitOf(limit, 10);
  const newest = [];
  for (const entry of context.notes.notes()) {
    if (newest.length === count && entry.mtime <= newest[count - 1].mtime) continue;
    if (!noteShared(context.rules, entry)) continue;
    newest.push(entry);
    newest.sort((a, b) => b.mtime - a.mtime);
    if (newest.length > count) newest.pop();
  }
  return { notes: newest.map(noteSummary) };
}

function listTags(_args, context) {
  const counts = new Map();
  for (const entry of visibleNotes(context)) {
    for (const tag of entry.tags) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  const tags = [...counts]
    .filter(([tag]) => !mentionsBlocked(context.rules, tag))
    .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
    .map(([tag, notes]) => ({ tag, notes }));
  return { tags };
}

async function askNotes({ question }, context) {
  const model = await configuredChatModel(context);
  if (!model) throw new Error(await noModelText(context));
  const asked = typeof question === "string" ? question.trim() : "";
  if (asked === "") throw new Error("Ask a question about your notes.");
  const keep = (file, text) => noteShared(context.rules, { path: file, title: "", text });
  const notes = bestNotes(context.home, asked, { dataDir: context.dataDir, home: context.home, keep });
  if (notes.length === 0) return { answer: "None of your notes speak to this question.", sources: [] };
  const { answer, sources } = await answerFromNotes(model, asked, notes);
  // The model may still bring up a blocked word of its own accord.
  if (mentionsBlocked(context.rules, answer)) return { answer: "The answer touches something you keep private, so it is not shared.", sources: [] };
  return { answer, sources };
}

export const noteTools = {
  read_note: readNote,
  related_notes: relatedNotes,
  recent_notes: recentNotes,
  list_tags: listTags,
  ask_notes: askNotes,
};
