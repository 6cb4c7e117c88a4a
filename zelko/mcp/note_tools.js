// The notes tools: our notes index over the confirmed memory scope (the home
// folder stands for it), with every note the policy hides left out. A note is
// checked against the blocked words in its whole file, code blocks included.
import fs from "node:fs";
import path from "node:path";
import { configuredChatModel, noModelText } from "../models/config.js";
import { answerFromNotes, bestNotes } from "../notes/note_ai.js";
import { isMarkdownName, normalizePath } from "../notes/note_rules.js";
import { MAX_TEXT_BYTES } from "../notes/reader.js";
import { routes as searchRoutes } from "../notes/search.js";
import { indexRoot, notesOfRoot } from "../notes/store.js";
import { sparseCosine, tfidfModel } from "../notes/similarity.js";
import { mentionsBlocked, noteShared } from "./sharing.js";

export const NOT_SHARED_TEXT = "That note is not shared with AI apps.";
const SEARCH_POOL = 200;

function fileText(file) {
  try {
    return fs.statSync(file).size <= MAX_TEXT_BYTES ? fs.readFileSync(file, "utf8") : "";
  } catch {
    return null;
  }
}

function shared(context, row) {
  if (!noteShared(context.rules, row)) return false;
  const whole = fileText(row.path);
  return whole !== null && !mentionsBlocked(context.rules, whole);
}

function indexedNotes(context, { refresh = true } = {}) {
  if (refresh) indexRoot(context.db, context.home, { dataDir: context.dataDir, reuse: false });
  return notesOfRoot(context.db, context.home);
}

function visibleNotes(context, options) {
  return indexedNotes(context, options).filter((row) => noteShared(context.rules, row));
}

// The first `limit` rows that survive the whole-file check.
function firstShared(context, rows, limit) {
  const out = [];
  for (const row of rows) {
    if (out.length >= limit) break;
    if (shared(context, row)) out.push(row);
  }
  return out;
}

function noteSummary(row) {
  return { path: row.path, title: row.title, tags: JSON.parse(row.tags ?? "[]"), mtime: row.mtime };
}

function limitOf(value, fallback) {
  return Number.isInteger(value) && value > 0 ? Math.min(value, 100) : fallback;
}

export function findSharedNote(context, file) {
  if (typeof file !== "string" || !path.isAbsolute(file) || !isMarkdownName(path.basename(file))) return null;
  const target = normalizePath(file);
  const row = indexedNotes(context).find((note) => note.path === target);
  return row && shared(context, row) ? row : null;
}

export function searchNoteRows(context, query, limit) {
  const answer = searchRoutes.search_notes({ root: context.home, q: query, limit: SEARCH_POOL }, context);
  const rows = new Map(indexedNotes(context, { refresh: false }).map((row) => [row.path, row]));
  const hits = answer.results.filter((hit) => rows.has(hit.path));
  const kept = new Set(firstShared(context, hits.map((hit) => rows.get(hit.path)), limit).map((row) => row.path));
  return hits.filter((hit) => kept.has(hit.path)).map((hit) => ({
    path: hit.path, title: hit.title, snippet: hit.snippet, score: hit.score,
  }));
}

function readNote({ path: file }, context) {
  const row = findSharedNote(context, file);
  if (!row) throw new Error(NOT_SHARED_TEXT);
  return { ...noteSummary(row), text: fileText(row.path) ?? "" };
}

function relatedNotes({ path: file, limit }, context) {
  const target = findSharedNote(context, file);
  if (!target) throw new Error(NOT_SHARED_TEXT);
  const rows = visibleNotes(context, { refresh: false });
  const model = tfidfModel(rows.map((row) => `${row.title}\n${row.title}\n${row.text}`));
  const query = model.vectors[rows.findIndex((row) => row.path === target.path)];
  const ranked = rows
    .map((row, i) => ({ row, score: sparseCosine(query, model.vectors[i]) }))
    .filter(({ row, score }) => row.path !== target.path && score > 0)
    .sort((a, b) => b.score - a.score);
  const kept = firstShared(context, ranked.map(({ row }) => row), limitOf(limit, 5));
  return { notes: kept.map(noteSummary) };
}

function recentNotes({ limit }, context) {
  const rows = visibleNotes(context).sort((a, b) => b.mtime - a.mtime);
  return { notes: firstShared(context, rows, limitOf(limit, 10)).map(noteSummary) };
}

function listTags(_args, context) {
  const counts = new Map();
  for (const row of visibleNotes(context)) {
    for (const tag of JSON.parse(row.tags ?? "[]")) counts.set(tag, (counts.get(tag) ?? 0) + 1);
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
