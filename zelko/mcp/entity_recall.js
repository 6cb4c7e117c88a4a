// Everything the memory knows of one entity: the entity by its name, and the
// active memories that mention it.
import { MEMORY_COLUMNS, entityKey, memoryRecord } from "../memories/store.js";

export function recallEntity(db, name) {
  const entity = db.prepare("SELECT id, name, type FROM memory_entities WHERE key = ?").get(entityKey(name));
  if (!entity) return null;
  const memories = db.prepare(
    `SELECT ${MEMORY_COLUMNS} FROM memories m JOIN memory_mentions x ON x.memory_id = m.id
     WHERE x.entity_id = ? AND m.status = 'active' ORDER BY m.updated_at DESC, m.id DESC`,
  ).all(entity.id).map(memoryRecord);
  return { name: entity.name, type: entity.type, memories };
}
