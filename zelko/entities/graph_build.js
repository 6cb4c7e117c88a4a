// Building the entity graph from the stored memories, in a worker thread:
// the entities the memory build found become entities with canonical keys,
// the memories that mention them are linked, and the memories that name two
// of them give relations, read by the configured model or, without one,
// from the words between the names. The brain pages are written afterwards.
import { writeInTurns } from "../core/write_turns.js";
import { attachmentName } from "../memories/attachment_names.js";
import { configuredChat } from "../memories/model_extractor.js";
import { writeBrainPages } from "./brain_pages.js";
import { storeMergeSuggestions } from "./similarity.js";
import { adjacentRelations } from "./relation_words.js";
import {
  addAlias, addRelation, createEntity, entityByName, entityRecord, ENTITY_COLUMNS, linkMemory, TYPES,
} from "./store.js";

const LOCAL_PROVIDERS = new Set(["ollama", "lmstudio"]);
const REPORT_EVERY = 25;
const RELATIONS = new Set([
  "part_of", "member_of", "works_at", "works_on", "founder_of", "client_of", "created_by", "uses", "built_with",
  "integrates_with", "competitor_of", "employs", "located_in", "invested_in", "related_to",
]);

const RELATION_PROMPT =
  "You read one memory of the user and the names of the things it mentions. Answer only a JSON object " +
  '{"entities": [{"name", "type"}], "relationships": [{"from", "to", "relation"}]} using only the given names; ' +
  `type is one of ${TYPES.join(", ")}; relation is one of ${[...RELATIONS].join(", ")}.`;

// Active memories with the entities the memory build found in them.
function mentionedMemories(db) {
  const rows = db.prepare(
    `SELECT m.id, m.text, m.source_path, e.name, e.type FROM memories m
     JOIN memory_mentions x ON x.memory_id = m.id JOIN memory_entities e ON e.id = x.entity_id
     WHERE m.status = 'active' ORDER BY m.id, e.id`,
  ).all();
  const byMemory = new Map();
  for (const row of rows) {
    // Names a note shows as pictures or files are no entities, whichever
    // build found them.
    if (attachmentName(row.name)) continue;
    if (!byMemory.has(row.id)) byMemory.set(row.id, { id: row.id, text: row.text, source: row.source_path, names: [] });
    byMemory.get(row.id).names.push({ name: row.name, type: row.type });
  }
  return [...byMemory.values()];
}

// Drops what an earlier build made and nobody confirmed; entities the user
// deleted stay deleted, and one the user unlinked a memory from stays with
// that memory detached, since dropping it would drop the decision too.
function clearBuilt(db) {
  const built = `SELECT id FROM entities WHERE origin = 'build' AND confirmed = 0 AND status != 'deleted'
    AND id NOT IN (SELECT entity_id FROM entity_memories WHERE detached = 1)`;
  db.exec(`
    DELETE FROM entity_relations WHERE origin = 'build' AND state = 'suggested';
    DELETE FROM entity_memories WHERE detached = 0 AND entity_id IN (${built});
    DELETE FROM entity_aliases WHERE entity_id IN (${built});
    DELETE FROM entities WHERE id IN (${built});
  `);
}

// The entity a found name stands for, made when none is known; null for one
// the user deleted.
function resolveName(db, { name, type }, now) {
  const found = entityByName(db, name);
  if (found?.status === "deleted") return null;
  if (!found) return { id: createEntity(db, { name, type, status: "suggested", origin: "build" }, now), created: true };
  if (!found.confirmed && found.type === "topic" && type !== "topic" && TYPES.includes(type))
    db.prepare("UPDATE entities SET type = ?, updated_at = ? WHERE id = ?").run(type, now, found.id);
  addAlias(db, found.id, name);
  return { id: found.id, created: false };
}

// Suggested entities that two memories or more mention are taken as found.
// They are looked for without the write lock, and each is checked again as
// it is promoted.
const PROMOTED = `status = 'suggested' AND
  (SELECT count(*) FROM entity_memories x WHERE x.entity_id = entities.id AND x.detached = 0) >= 2`;

function promote(db, now) {
  const found = db.prepare(`SELECT id FROM entities WHERE ${PROMOTED}`).pluck().all();
  const take = db.prepare(`UPDATE entities SET status = 'active', updated_at = ? WHERE id = ? AND ${PROMOTED}`);
  let promoted = 0;
  writeInTurns(db, found, (id) => (promoted += take.run(now, id).changes));
  return promoted;
}

// Links are written in short turns, so that the server's own writes (a
// chat's messages above all) never wait long behind the build. Each takes
// the write lock as it begins: a build the user starts while the one after
// a memory build runs waits its turn instead of failing on a stale read.
function linkAll(db, memories, now) {
  let created = 0;
  const ids = new Map();
  writeInTurns(db, memories, (memory) => {
    const linked = [];
    for (const found of memory.names) {
      const entity = resolveName(db, found, now);
      if (!entity) continue;
      if (entity.created) created += 1;
      linkMemory(db, entity.id, memory.id);
      linked.push({ id: entity.id, name: found.name, type: found.type });
    }
    ids.set(memory.id, linked);
  });
  return { created, ids };
}

// What an earlier build made from memories that are gone, or from names of
// attachments: its links go, and an entity left with none goes too unless
// the user confirmed it, unlinked a memory from it or settled one of its
// relations.
function prune(db) {
  db.prepare(
    "DELETE FROM entity_memories WHERE detached = 0 AND NOT EXISTS (SELECT 1 FROM memories m WHERE m.id = memory_id)",
  ).run();
  const unconfirmed = db.prepare(
    "SELECT id, name FROM entities WHERE origin = 'build' AND confirmed = 0 AND status != 'deleted'",
  ).all();
  const unlink = db.prepare("DELETE FROM entity_memories WHERE entity_id = ? AND detached = 0");
  for (const entity of unconfirmed) if (attachmentName(entity.name)) unlink.run(entity.id);
  const orphans = `SELECT e.id FROM entities e WHERE e.origin = 'build' AND e.confirmed = 0 AND e.status != 'deleted'
    AND NOT EXISTS (SELECT 1 FROM entity_memories x WHERE x.entity_id = e.id)
    AND NOT EXISTS (SELECT 1 FROM entity_relations r WHERE (r.from_id = e.id OR r.to_id = e.id)
      AND NOT (r.origin = 'build' AND r.state = 'suggested'))`;
  db.exec(`
    CREATE TEMP TABLE IF NOT EXISTS pruned (id INTEGER PRIMARY KEY);
    DELETE FROM pruned;
    INSERT INTO pruned ${orphans};
    DELETE FROM entity_relations WHERE from_id IN (SELECT id FROM pruned) OR to_id IN (SELECT id FROM pruned);
    DELETE FROM entity_aliases WHERE entity_id IN (SELECT id FROM pruned);
    DELETE FROM entities WHERE id IN (SELECT id FROM pruned);
    DELETE FROM pruned;
  `);
}

function plainRelations(memory, linked) {
  return adjacentRelations(memory.text, linked);
}

function parseModelRelations(reply) {
  const start = reply.indexOf("{");
  const end = reply.lastIndexOf("}");
  if (start < 0 || end < start) return { entities: [], relationships: [] };
  try {
    const value = JSON.parse(reply.slice(start, end + 1));
    return {
      entities: Array.isArray(value.entities) ? value.entities : [],
      relationships: Array.isArray(value.relationships) ? value.relationships : [],
    };
  } catch {
    return { entities: [], relationships: [] };
  }
}

async function modelRelations(model, memory, linked) {
  const names = linked.map((l) => l.name);
  const reply = await model.ask(RELATION_PROMPT, `Memory: ${memory.text}\nNames: ${JSON.stringify(names)}`);
  const read = parseModelRelations(reply);
  const known = new Set(names.map((n) => n.toLowerCase()));
  return {
    types: read.entities.filter((e) => typeof e?.name === "string" && known.has(e.name.toLowerCase()) &&
      TYPES.includes(e.type)),
    relations: read.relationships.filter((r) => typeof r?.from === "string" && typeof r?.to === "string" &&
      known.has(r.from.toLowerCase()) && known.has(r.to.toLowerCase()) && RELATIONS.has(r.relation)),
  };
}

function retype(db, linked, types, now) {
  let typed = 0;
  for (const { name, type } of types) {
    const entity = linked.find((l) => l.name.toLowerCase() === name.toLowerCase());
    const changed = db.prepare(
      "UPDATE entities SET type = ?, updated_at = ? WHERE id = ? AND confirmed = 0 AND type != ?",
    ).run(type, now, entity.id, type).changes;
    typed += changed;
  }
  return typed;
}

function storeRelations(db, memory, linked, relations) {
  let added = 0;
  for (const { from, to, relation } of relations) {
    const a = linked.find((l) => l.name.toLowerCase() === from.toLowerCase());
    const b = linked.find((l) => l.name.toLowerCase() === to.toLowerCase());
    if (a && b && addRelation(db, { fromId: a.id, toId: b.id, relation, origin: "build", memoryId: memory.id })) added += 1;
  }
  return added;
}

function report(progress, state) {
  progress?.report("entities", { kind: "entities", ...state });
}

async function buildGraph({ force = false, op, root = null, maxNotes = null }, context) {
  const { db } = context;
  const now = Date.now();
  const model = op === "extract" ? await configuredChat(context) : null;
  const paid = model !== null && !LOCAL_PROVIDERS.has(model.provider);
  const label = op === "extract" ? "Reading your notes" : "Linking your notes";
  if (force) db.transaction(() => clearBuilt(db)).immediate();
  else db.transaction(() => prune(db)).immediate();
  let memories = mentionedMemories(db);
  if (typeof root === "string" && root !== "")
    memories = memories.filter((m) => m.source === root || m.source?.startsWith(`${root.replace(/\/+$/, "")}/`));
  if (Number.isInteger(maxNotes) && maxNotes >= 0) {
    const sources = [...new Set(memories.map((m) => m.source))].slice(0, maxNotes);
    memories = memories.filter((m) => sources.includes(m.source));
  }
  report(context.progress, { phase: "running", op, label, paid, done: 0, total: memories.length, error: null });
  const { created, ids } = linkAll(db, memories, now);
  let relationships = 0;
  let entitiesTyped = 0;
  for (const [i, memory] of memories.entries()) {
    const linked = ids.get(memory.id);
    if (linked.length >= 2 || (model && linked.length >= 1)) {
      const found = model ? await modelRelations(model, memory, linked) : { types: [], relations: plainRelations(memory, linked) };
      db.transaction(() => {
        entitiesTyped += retype(db, linked, found.types, now);
        relationships += storeRelations(db, memory, linked, found.relations);
      }).immediate();
    }
    if ((i + 1) % REPORT_EVERY === 0)
      report(context.progress, { phase: "running", op, label, paid, done: i + 1, total: memories.length, error: null });
  }
  const promoted = promote(db, now);
  const pages = writeBrainPages(context);
  const total = db.prepare("SELECT count(*) AS n FROM entities WHERE status != 'deleted'").get().n;
  const suggestions = storeMergeSuggestions(db);
  report(context.progress, { phase: "done", op, label, paid, done: memories.length, total: memories.length, error: null });
  return {
    created, promoted, total, relationships, entitiesTyped, mergeSuggestions: suggestions,
    brainDir: pages.dir, brainPages: pages.count,
  };
}

// The graph as each memory build leaves it: the memories' entities linked,
// without a model and without starting afresh, so the user's edits stand.
export function buildEntityGraph(context) {
  return failing(() => buildGraph({ force: false, op: "build" }, context), "build", context);
}

async function failing(run, op, context) {
  try {
    return await run();
  } catch (error) {
    report(context.progress, { phase: "error", op, label: "", paid: false, done: 0, total: 0, error: String(error?.message ?? error) });
    throw error;
  }
}

export const routes = {
  async entities_build(params, context) {
    const built = await failing(() => buildGraph({ force: params?.force === true, op: "build" }, context), "build", context);
    const entities = context.db.prepare(
      `SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.status != 'deleted' ORDER BY e.id LIMIT 50`,
    ).all().map(entityRecord);
    return {
      ok: true,
      promoted: built.promoted,
      total: built.total,
      summary: { created: built.created, promoted: built.promoted, relationships: built.relationships, total: built.total },
      entities,
      brainDir: built.brainDir,
      brainPages: built.brainPages,
    };
  },
  async entities_extract(params, context) {
    const maxNotes = Number.isInteger(params?.maxNotes) ? params.maxNotes : null;
    const built = await failing(() => buildGraph({ op: "extract", root: params?.root, maxNotes }, context), "extract", context);
    return {
      ok: true,
      summary: {
        entitiesTyped: built.entitiesTyped, relationships: built.relationships, mergeSuggestions: built.mergeSuggestions,
      },
      brainDir: built.brainDir,
      brainPages: built.brainPages,
    };
  },
};
