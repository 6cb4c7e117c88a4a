// The memory tools, on the memory store and its routes: recalling, counting
// and tracing memories, and suggesting new ones, new wordings and
// forgetting. A memory the policy hides is answered as if it did not exist,
// also to the suggesting tools, so they never touch what the user keeps
// from AI apps.
import { suggestMemoryChange } from "../agents/memory_suggestions.js";
import { listMemoriesByWords, MAX_LIMIT } from "../memories/list_routes.js";
import { MEMORY_COLUMNS, memoriesById, memoryRecord, recordMemoryUse } from "../memories/store.js";
import { confirmedFacts } from "../entities/about_me.js";
import { lower, searchTerms, trimSpace } from "../notes/words.js";
import { recallEntity } from "./entity_recall.js";
import { MEMORY_KINDS } from "./catalogue.js";
import { findSharedNote, searchNoteRows } from "./note_tools.js";
import { memoryShared, mentionsBlocked } from "./sharing.js";

export const NO_MEMORY_TEXT = "No shared memory has that id.";
const SOURCE_EXCERPT = 4000;

function limitOf(value, fallback) {
  return Number.isInteger(value) && value > 0 ? Math.min(value, 100) : fallback;
}

function sharedMemory(memory) {
  const { id, text, kind, sourceTitle, entities, createdAt, updatedAt } = memory;
  return { id, text, kind, sourceTitle, entities, createdAt, updatedAt, hasSource: memory.sourcePath !== "" };
}

function visible(context, memories, kind) {
  return memories.filter((m) => memoryShared(context.rules, m) && (kind === undefined || m.kind === kind));
}

// A small pool first, which nearly always holds enough shared memories; the
// whole list only when the policy hid too many of them.
function matchingMemories(context, query, kind, limit) {
  for (const pool of [limit * 5, MAX_LIMIT]) {
    const { memories } = listMemoriesByWords({ q: query ?? "", limit: pool }, context);
    const shown = visible(context, memories, kind);
    if (shown.length >= limit || memories.length < pool || pool === MAX_LIMIT) return shown.slice(0, limit).map(sharedMemory);
  }
  return [];
}

function used(context, tool) {
  recordMemoryUse(context.db, tool, context.agent);
}

function searchNotes({ query, limit }, context) {
  if (typeof query !== "string" || trimSpace(query) === "") throw new Error("Give words to search for.");
  const notes = searchNoteRows(context, query, limitOf(limit, 10));
  const answer = { notes };
  if (context.allowed("recall_memories")) {
    answer.memories = matchingMemories(context, query, undefined, limitOf(limit, 10));
    used(context, "search_notes");
  }
  return answer;
}

// Words this short ("my", "is") would find every fact.
const FACT_WORD_MIN = 3;

// The facts the user confirmed about themselves, shared as a fact memory is:
// never while facts are a hidden kind, or naming a blocked word. Without
// words every one; with words those whose label or value holds one; for an
// entity all of them when it is the user's own name, else none.
function aboutUser(context, { query, entity, kind }) {
  if ((kind !== undefined && kind !== "fact") || context.rules.kinds.fact === false) return [];
  const facts = confirmedFacts(context.dataDir).filter((f) => !mentionsBlocked(context.rules, f.label, f.value));
  const shown = ({ label, section, value }) => ({ label, section, value });
  if (typeof entity === "string" && trimSpace(entity) !== "") {
    const named = lower(trimSpace(entity));
    return facts.some((f) => f.key.endsWith("name") && lower(f.value) === named) ? facts.map(shown) : [];
  }
  if (trimSpace(query ?? "") === "") return facts.map(shown);
  const terms = searchTerms(lower(trimSpace(query))).filter((term) => term.length >= FACT_WORD_MIN);
  return facts.filter((f) => terms.some((term) => lower(`${f.label} ${f.value}`).includes(term))).map(shown);
}

function recallMemories({ query, entity, kind, limit }, context) {
  const count = limitOf(limit, 20);
  used(context, "recall_memories");
  const about = aboutUser(context, { query, entity, kind });
  const withAbout = (answer) => (about.length > 0 ? { ...answer, aboutUser: about } : answer);
  if (typeof entity === "string" && trimSpace(entity) !== "") {
    const found = recallEntity(context.db, entity);
    if (!found || mentionsBlocked(context.rules, found.name)) return withAbout({ entity: null, memories: [] });
    return withAbout({ entity: { name: found.name, type: found.type }, memories: visible(context, found.memories, kind).slice(0, count).map(sharedMemory) });
  }
  return withAbout({ memories: matchingMemories(context, query, kind, count) });
}

function memoryOf(context, id) {
  const [memory] = Number.isInteger(id) ? memoriesById(context.db, [id]) : [];
  if (!memory || memory.status !== "active" || !memoryShared(context.rules, memory)) throw new Error(NO_MEMORY_TEXT);
  return memory;
}

function memorySource({ id }, context) {
  const memory = memoryOf(context, id);
  used(context, "get_memory_source");
  const note = memory.sourcePath === "" ? null : findSharedNote(context, memory.sourcePath);
  if (!note) return { memory: sharedMemory(memory), note: null };
  return { memory: sharedMemory(memory), note: { path: note.path, title: note.title, excerpt: note.text.slice(0, SOURCE_EXCERPT) } };
}

function memoryStats(_args, context) {
  const rows = context.db.prepare(`SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.status = 'active'`).all();
  const byKind = {};
  let total = 0;
  for (const memory of visible(context, rows.map(memoryRecord))) {
    byKind[memory.kind] = (byKind[memory.kind] ?? 0) + 1;
    total += 1;
  }
  return { total, byKind };
}

function statement(value) {
  if (typeof value !== "string" || trimSpace(value) === "") throw new Error("Give the memory as one plain statement.");
  return trimSpace(value);
}

// The changing tools only suggest: the user approves each change in the
// inbox, so an AI app can never reword or forget a memory on its own.
const PENDING_TEXT = "Suggested: it waits for the user's approval in Tavro's inbox, and nothing changes until then.";

function updateMemory({ id, text, kind }, context) {
  const wording = statement(text);
  if (id === undefined) {
    const newKind = kind ?? "fact";
    if (!MEMORY_KINDS.includes(newKind)) throw new Error(`kind must be one of ${MEMORY_KINDS.join(", ")}`);
    const [suggestion] = suggestMemoryChange(context.db, { action: "remember", text: wording, kind: newKind, agent: context.agent });
    used(context, "update_memory");
    return { suggested: true, suggestion, status: PENDING_TEXT };
  }
  memoryOf(context, id);
  const [suggestion] = suggestMemoryChange(context.db, { action: "reword", memoryIds: [id], text: wording, agent: context.agent });
  used(context, "update_memory");
  return { suggested: true, suggestion, id, status: PENDING_TEXT };
}

function forgetMemory({ ids }, context) {
  if (!Array.isArray(ids) || ids.length === 0) throw new Error("Name the memories to forget by their ids.");
  const named = [...new Set(ids)];
  for (const id of named) memoryOf(context, id);
  const suggestions = suggestMemoryChange(context.db, { action: "forget", memoryIds: named, agent: context.agent });
  used(context, "forget_memory");
  return { suggested: true, suggestions, status: PENDING_TEXT };
}

export const memoryTools = {
  search_notes: searchNotes,
  recall_memories: recallMemories,
  get_memory_source: memorySource,
  memory_stats: memoryStats,
  update_memory: updateMemory,
  forget_memory: forgetMemory,
};
