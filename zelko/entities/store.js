// The entity graph in the database: entities named by a canonical key made
// from their name, the aliases they are found under, the memories linked to
// them and the relations between them.
import { preparedStatement as statement } from "../core/db.js";
import { dropDecision } from "../memories/decisions.js";
import { entityKey } from "../memories/store.js";

export const TYPES = [
  "person", "company", "product", "feature", "project", "service", "place", "topic", "event", "tool", "model",
  "publication", "other",
];

// "Ada Lovelace" -> "ada-lovelace": lower case, marks off letters, every run
// of other characters one dash.
export function slugOf(name) {
  const slug = name.normalize("NFKD").replace(/\p{M}/gu, "").toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, "-").replace(/^-+|-+$/g, "");
  return slug === "" ? "entity" : slug;
}

// A key no other entity holds: the slug, else the slug with a number.
export function freeKey(db, name, ownId = null) {
  const base = slugOf(name);
  const holder = statement(db, "SELECT id FROM entities WHERE canonical_key = ?").pluck();
  for (let n = 1; ; n += 1) {
    const key = n === 1 ? base : `${base}-${n}`;
    const id = holder.get(key);
    if (id === undefined || id === ownId) return key;
  }
}

export function addAlias(db, entityId, alias) {
  const key = entityKey(alias);
  if (key === "") return;
  statement(db, "INSERT OR IGNORE INTO entity_aliases (entity_id, alias, alias_key) VALUES (?, ?, ?)")
    .run(entityId, alias.trim(), key);
}

export function createEntity(db, { name, type, status, origin, confirmed = 0 }, now = Date.now()) {
  const id = statement(db,
    `INSERT INTO entities (canonical_key, name, type, status, origin, confirmed, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(freeKey(db, name), name, TYPES.includes(type) ? type : "other", status, origin, confirmed, now, now)
    .lastInsertRowid;
  addAlias(db, id, name);
  return Number(id);
}

// The entity a name stands for: one whose alias it is (deleted ones too, so
// a build does not bring back what the user removed).
export function entityByName(db, name) {
  return statement(db,
    `SELECT e.* FROM entity_aliases a JOIN entities e ON e.id = a.entity_id WHERE a.alias_key = ?
     ORDER BY e.status = 'deleted', e.confirmed DESC, e.id LIMIT 1`,
  ).get(entityKey(name));
}

// By key, else by id, as the commands name an entity; deleted ones are gone.
export function findEntity(db, key, id) {
  if (typeof key === "string" && key !== "") {
    const row = db.prepare("SELECT * FROM entities WHERE canonical_key = ? AND status != 'deleted'").get(key);
    if (row) return row;
  }
  if (Number.isInteger(id)) return db.prepare("SELECT * FROM entities WHERE id = ? AND status != 'deleted'").get(id);
  return undefined;
}

export function linkMemory(db, entityId, memoryId) {
  statement(db, "INSERT OR IGNORE INTO entity_memories (entity_id, memory_id) VALUES (?, ?)").run(entityId, memoryId);
}

// A link the user asks for: it holds even where they had unlinked the two
// before, which a build's `linkMemory` leaves as it is.
export function attachMemory(db, entityId, memoryId) {
  db.prepare(
    `INSERT INTO entity_memories (entity_id, memory_id, detached) VALUES (?, ?, 0)
     ON CONFLICT(entity_id, memory_id) DO UPDATE SET detached = 0`,
  ).run(entityId, memoryId);
  dropDecision(db, memoryId, "detach", entityId);
}

// The entities a memory is linked to, by name.
export function entitiesOfMemory(db, memoryId) {
  return db.prepare(
    `SELECT e.id, e.canonical_key AS canonicalKey, e.name AS displayName, e.type FROM entity_memories x
     JOIN entities e ON e.id = x.entity_id WHERE x.memory_id = ? AND x.detached = 0 AND e.status != 'deleted'
     ORDER BY e.name, e.id`,
  ).all(memoryId);
}

export function addRelation(db, { fromId, toId, relation, state = "suggested", origin, memoryId = null }) {
  if (fromId === toId) return null;
  const found = statement(db, "SELECT id FROM entity_relations WHERE from_id = ? AND to_id = ? AND relation = ?")
    .pluck().get(fromId, toId, relation);
  if (found !== undefined) return found;
  return Number(statement(db,
    "INSERT INTO entity_relations (from_id, to_id, relation, state, origin, memory_id) VALUES (?, ?, ?, ?, ?, ?)",
  ).run(fromId, toId, relation, state, origin, memoryId).lastInsertRowid);
}

// The notes are counted from the entity's own links (CROSS JOIN keeps that
// order): led by the active memories, the planner would read them all for
// each entity. The memories are counted as they change (`memory_count`).
const NOTE_COUNT = `
  (SELECT count(DISTINCT m.source_path) FROM entity_memories x CROSS JOIN memories m ON m.id = x.memory_id
    AND m.status = 'active' WHERE x.entity_id = e.id AND x.detached = 0 AND m.source_path IS NOT NULL) AS note_count`;

export const ENTITY_COLUMNS = `e.*, ${NOTE_COUNT}`;

// A row as the entities screen reads it.
export function entityRecord(row) {
  const memoryCount = row.memory_count ?? 0;
  return {
    id: row.id,
    canonicalKey: row.canonical_key,
    displayName: row.name,
    name: row.name,
    type: row.type,
    status: row.status,
    origin: row.origin,
    memoryCount,
    noteCount: row.note_count ?? 0,
    mentionCount: memoryCount,
    confidence: row.confirmed ? 1 : Math.min(0.95, 0.5 + 0.15 * memoryCount),
    userConfirmed: row.confirmed === 1,
    autoResolved: row.confirmed !== 1 && row.status === "active",
    inferred: row.status === "suggested",
    updatedAt: row.updated_at,
  };
}

export function entityRow(db, id) {
  return db.prepare(`SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.id = ?`).get(id);
}

export function aliasesOf(db, id) {
  return db.prepare("SELECT alias, alias_key AS normAlias FROM entity_aliases WHERE entity_id = ? ORDER BY alias")
    .all(id);
}
