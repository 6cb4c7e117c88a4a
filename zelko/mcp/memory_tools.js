// The memory tools, on the memory store and its routes: recalling, counting
// and tracing memories, remembering, rewording and forgetting them. A memory
// the policy hides is answered as if it did not exist, also to the changing
// tools, so they can never touch what the user keeps from AI apps.
import { routes as forgetRoutes } from "../memories/forget_routes.js";
import { listMemoriesByWords, MAX_LIMIT } from "../memories/list_routes.js";
import { MEMORY_COLUMNS, addMemory, memoriesById, memoryRecord, recordMemoryUse } from "../memories/store.js";
import { trimSpace } from "../notes/words.js";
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

function matchingMemories(context, query, kind, limit) {
  const { memories } = listMemoriesByWords({ q: query ?? "", limit: MAX_LIMIT }, context);
  return visible(context, memories, kind).slice(0, limit).map(sharedMemory);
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

function recallMemories({ query, entity, kind, limit }, context) {
  const count = limitOf(limit, 20);
  used(context, "recall_memories");
  if (typeof entity === "string" && trimSpace(entity) !== "") {
    const found = recallEntity(context.db, entity);
    if (!found || mentionsBlocked(context.rules, found.name)) return { entity: null, memories: [] };
    return { entity: { name: found.name, type: found.type }, memories: visible(context, found.memories, kind).slice(0, count).map(sharedMemory) };
  }
  return { memories: matchingMemories(context, query, kind, count) };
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

async function updateMemory({ id, text, kind }, context) {
  const wording = statement(text);
  if (id === undefined) {
    const newKind = kind ?? "fact";
    if (!MEMORY_KINDS.includes(newKind)) throw new Error(`kind must be one of ${MEMORY_KINDS.join(", ")}`);
    const added = addMemory(context.db, { text: wording, kind: newKind, sourceTitle: context.agent, extractor: "mcp" });
    return { remembered: true, id: added };
  }
  memoryOf(context, id);
  const applied = await forgetRoutes.forget_apply(
    { topic: wording, mode: "update", memories: [{ id, action: "update", newFact: wording }], files: [] }, context,
  );
  return { updated: applied.updatedCount > 0, id };
}

async function forgetMemory({ ids }, context) {
  if (!Array.isArray(ids) || ids.length === 0) throw new Error("Name the memories to forget by their ids.");
  for (const id of ids) memoryOf(context, id);
  const applied = await forgetRoutes.forget_apply(
    { topic: "memories named by id", mode: "forget", memories: ids.map((id) => ({ id, action: "delete" })), files: [] }, context,
  );
  return { forgotten: applied.deletedCount };
}

export const memoryTools = {
  search_notes: searchNotes,
  recall_memories: recallMemories,
  get_memory_source: memorySource,
  memory_stats: memoryStats,
  update_memory: updateMemory,
  forget_memory: forgetMemory,
};
