// Changes of the entity graph by the user: confirm, rename (a new canonical
// key, the old name kept as an alias), retype, delete, merge (one entity
// left, with the aliases, memories and relations of both), detach a memory,
// add a relation or set its state, and add an entity by hand.
import { recordAudit } from "../account/audit_store.js";
import { recordDecision } from "../memories/decisions.js";
import { entityKey } from "../memories/store.js";
import { addAlias, addRelation, createEntity, entityRecord, entityRow, findEntity, freeKey, linkMemory, TYPES } from "./store.js";
import { nameAt } from "./relation_words.js";

const UNKNOWN = { ok: false, error: "That entity is not in your memory any more." };

function text(value) {
  return typeof value === "string" ? value.trim() : "";
}

function touch(db, id, changes = {}) {
  const sets = Object.keys(changes).map((column) => `${column} = ?`);
  db.prepare(`UPDATE entities SET ${[...sets, "updated_at = ?"].join(", ")} WHERE id = ?`)
    .run(...Object.values(changes), Date.now(), id);
}

function answered(db, id, extra = {}) {
  const record = entityRecord(entityRow(db, id));
  return { ok: true, id, canonicalKey: record.canonicalKey, entity: record, ...extra };
}

function confirm(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return UNKNOWN;
  touch(db, row.id, { status: "active", confirmed: 1 });
  return answered(db, row.id);
}

function rename(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return UNKNOWN;
  const name = text(params?.name);
  if (name === "") return { ok: false, error: "Give it a name first." };
  db.transaction(() => {
    addAlias(db, row.id, row.name);
    addAlias(db, row.id, name);
    touch(db, row.id, { name, canonical_key: freeKey(db, name, row.id), confirmed: 1, status: "active" });
  })();
  recordAudit(db, { action: "memory.entity_renamed", targetType: "entity", targetLabel: name, detail: { from: row.name } });
  return answered(db, row.id);
}

function retype(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return UNKNOWN;
  if (!TYPES.includes(params?.type)) return { ok: false, error: `"${params?.type}" is not a type Tavro knows.` };
  touch(db, row.id, { type: params.type, confirmed: 1 });
  recordAudit(db, { action: "memory.entity_retyped", targetType: "entity", targetLabel: row.name, detail: { from: row.type, to: params.type } });
  return answered(db, row.id);
}

// A deleted entity keeps its row and aliases, so that the next build does
// not find it again under the same names.
function remove(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return UNKNOWN;
  db.transaction(() => {
    touch(db, row.id, { status: "deleted" });
    db.prepare("DELETE FROM entity_relations WHERE from_id = ? OR to_id = ?").run(row.id, row.id);
  })();
  recordAudit(db, { action: "memory.entity_deleted", targetType: "entity", targetLabel: row.name });
  return { ok: true, id: row.id, canonicalKey: row.canonical_key };
}

export function mergeEntities(db, survivor, loser, keepName) {
  db.transaction(() => {
    db.prepare("UPDATE OR IGNORE entity_aliases SET entity_id = ? WHERE entity_id = ?").run(survivor.id, loser.id);
    db.prepare("DELETE FROM entity_aliases WHERE entity_id = ?").run(loser.id);
    addAlias(db, survivor.id, loser.name);
    db.prepare("UPDATE OR IGNORE entity_memories SET entity_id = ? WHERE entity_id = ?").run(survivor.id, loser.id);
    db.prepare("DELETE FROM entity_memories WHERE entity_id = ?").run(loser.id);
    db.prepare("UPDATE OR IGNORE entity_relations SET from_id = ? WHERE from_id = ?").run(survivor.id, loser.id);
    db.prepare("UPDATE OR IGNORE entity_relations SET to_id = ? WHERE to_id = ?").run(survivor.id, loser.id);
    db.prepare("DELETE FROM entity_relations WHERE from_id = ? OR to_id = ? OR from_id = to_id")
      .run(loser.id, loser.id);
    db.prepare("DELETE FROM entities WHERE id = ?").run(loser.id);
    const changes = { status: "active", confirmed: 1 };
    if (keepName !== "" && keepName !== survivor.name) {
      addAlias(db, survivor.id, keepName);
      Object.assign(changes, { name: keepName, canonical_key: freeKey(db, keepName, survivor.id) });
    }
    touch(db, survivor.id, changes);
  })();
  recordAudit(db, {
    action: "memory.entity_merged", targetType: "entity", targetLabel: keepName || survivor.name, detail: { merged: loser.name },
  });
}

function merge(params, { db }) {
  const survivor = findEntity(db, params?.survivorKey, params?.survivorId);
  const loser = findEntity(db, params?.loserKey, params?.loserId);
  if (!survivor || !loser) return UNKNOWN;
  if (survivor.id === loser.id) return { ok: false, error: "Pick two different entities to merge." };
  mergeEntities(db, survivor, loser, text(params?.keepName));
  return answered(db, survivor.id, { mergedId: loser.id });
}

function detach(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return UNKNOWN;
  if (!Number.isInteger(params?.memoryId)) return { ok: false, error: "Which memory should be unlinked?" };
  db.transaction(() => {
    db.prepare(
      `INSERT INTO entity_memories (entity_id, memory_id, detached) VALUES (?, ?, 1)
       ON CONFLICT(entity_id, memory_id) DO UPDATE SET detached = 1`,
    ).run(row.id, params.memoryId);
    recordDecision(db, params.memoryId, "detach", row.id);
  })();
  return answered(db, row.id);
}

function addRelationship(params, { db }) {
  const from = findEntity(db, params?.fromKey, null);
  const to = findEntity(db, params?.toKey, null);
  const relation = text(params?.relation);
  if (!from || !to) return UNKNOWN;
  if (relation === "") return { ok: false, error: "Say how the two are connected." };
  if (from.id === to.id) return { ok: false, error: "An entity cannot be connected to itself." };
  const id = addRelation(db, { fromId: from.id, toId: to.id, relation, state: "confirmed", origin: "user" });
  db.prepare("UPDATE entity_relations SET state = 'confirmed' WHERE id = ?").run(id);
  return { ok: true, relId: id };
}

function setRelationship(params, { db }) {
  const state = text(params?.state);
  if (!["confirmed", "denied", "suggested"].includes(state)) return { ok: false, error: `"${state}" is not a state of a connection.` };
  const changed = db.prepare("UPDATE entity_relations SET state = ? WHERE id = ?").run(state, params?.relId).changes;
  return changed === 1 ? { ok: true, relId: params.relId, state } : { ok: false, error: "That connection is gone." };
}

// A new entity links the active memories that name it.
function manualAdd(params, { db }) {
  const name = text(params?.name);
  if (name === "") return { ok: false, error: "Give the new thing a name." };
  const type = TYPES.includes(params?.type) ? params.type : "other";
  const existing = db.prepare(
    `SELECT e.id FROM entity_aliases a JOIN entities e ON e.id = a.entity_id
     WHERE a.alias_key = ? AND e.status != 'deleted'`,
  ).pluck().get(entityKey(name));
  if (existing !== undefined) return { ok: false, error: `"${name}" is already in your memory.` };
  let linked = 0;
  const id = db.transaction(() => {
    const made = createEntity(db, { name, type, status: "active", origin: "user", confirmed: 1 });
    // A name of fewer than three letters is found inside too many words to
    // link by its text; a longer one links memories naming it as a word.
    const letters = name.match(/\p{L}/gu)?.length ?? 0;
    const like = `%${name.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const memories = letters < 3 ? [] : db.prepare("SELECT id, text FROM memories WHERE status = 'active' AND lower(text) LIKE ? ESCAPE '\\'")
      .all(like).filter((memory) => nameAt(memory.text, name) >= 0).map((memory) => memory.id);
    for (const memoryId of memories) linkMemory(db, made, memoryId);
    linked = memories.length;
    return made;
  })();
  return answered(db, id, { linked });
}

export const routes = {
  entity_confirm: confirm,
  entity_rename: rename,
  entity_retype: retype,
  entity_delete: remove,
  entity_merge: merge,
  entity_detach: detach,
  entity_add_relationship: addRelationship,
  entity_set_relationship: setRelationship,
  entity_manual_add: manualAdd,
};
