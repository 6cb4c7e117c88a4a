// The bots Memory page's reading of the memory: where the memories come
// from, pages of them by source and kind, and the people and companies a
// memory is linked to.
import fs from "node:fs";
import path from "node:path";
import { attachMemory, entitiesOfMemory, findEntity } from "../../entities/store.js";
import { countMemoriesUnder, MEMORY_COLUMNS, memoriesById, memoryRecord } from "../../memories/store.js";
import { memoryScopeFolders } from "../../notes/path_scope.js";
import { MEMORIES_WITH_ITEM, MEMORY_KIND_SQL, withSourceKind } from "./source_kind.js";

const DEFAULT_PAGE = 60;
const MAX_PAGE = 200;

function wholeAtLeast(value, low, otherwise) {
  return Number.isInteger(value) && value >= low ? value : otherwise;
}

function textOrNull(value) {
  return typeof value === "string" && value !== "" ? value : null;
}

async function isFolder(folder) {
  return fs.promises.stat(folder).then((s) => s.isDirectory(), () => false);
}

async function bots_memory_sources(_params, { db, dataDir }) {
  const kinds = withSourceKind(db).prepare(
    `SELECT ${MEMORY_KIND_SQL} AS kind, count(*) AS count, max(coalesce(m.created_at, m.updated_at)) AS lastAt
     FROM ${MEMORIES_WITH_ITEM} WHERE m.status = 'active' GROUP BY 1 ORDER BY 2 DESC, 1`,
  ).all();
  const folders = await Promise.all(memoryScopeFolders(dataDir).map(async (folder) => ({
    path: folder,
    name: path.basename(folder) || folder,
    obsidian: await isFolder(path.join(folder, ".obsidian")),
    count: countMemoriesUnder(db, folder),
  })));
  return { kinds, folders };
}

// Newest first by when each memory was made, as the page groups them by day;
// one row more than asked says whether there is more.
function bots_memories_page(params, { db }) {
  const sourceKind = textOrNull(params?.sourceKind);
  const kind = textOrNull(params?.kind);
  const limit = Math.min(MAX_PAGE, wholeAtLeast(params?.limit, 1, DEFAULT_PAGE));
  const offset = wholeAtLeast(params?.offset, 0, 0);
  const rows = withSourceKind(db).prepare(
    `SELECT ${MEMORY_COLUMNS} FROM ${MEMORIES_WITH_ITEM} WHERE m.status = 'active'
       AND (@sourceKind IS NULL OR ${MEMORY_KIND_SQL} = @sourceKind)
       AND (@kind IS NULL OR coalesce(nullif(m.kind, ''), 'fact') = @kind)
     ORDER BY coalesce(m.created_at, m.updated_at) DESC, m.id DESC LIMIT @rows OFFSET @offset`,
  ).all({ sourceKind, kind, rows: limit + 1, offset });
  return { memories: rows.slice(0, limit).map(memoryRecord), more: rows.length > limit };
}

function requireMemory(db, memoryId) {
  if (!Number.isInteger(memoryId)) throw new Error("Which memory? memoryId must be a memory's id.");
  if (memoriesById(db, [memoryId]).length === 0) throw new Error(`There is no memory ${memoryId} any more.`);
  return memoryId;
}

function bots_memory_links(params, { db }) {
  return { entities: entitiesOfMemory(db, requireMemory(db, params?.memoryId)) };
}

function bots_memory_link(params, { db }) {
  const memoryId = requireMemory(db, params?.memoryId);
  const entity = findEntity(db, params?.key, null);
  if (!entity) throw new Error("No one by that name is in your memory. Pick a name from the list.");
  attachMemory(db, entity.id, memoryId);
  return { ok: true, entities: entitiesOfMemory(db, memoryId) };
}

export const routes = { bots_memory_sources, bots_memories_page, bots_memory_links, bots_memory_link };
