// The memory store: each memory names the note it was drawn from and the
// entities it mentions; each note the build knows is a source row, which
// also queues it while its state is "pending".

// SQL that keeps the rows whose column is the path or lies under it, with
// the three arguments of `underArgs`.
export function underClause(column) {
  return `(${column} = ? OR substr(${column}, 1, ?) = ?)`;
}

export function underArgs(target) {
  return [target, target.length + 1, `${target}/`];
}

const UNDER = underClause("source_path");
const SOURCE_UNDER = underClause("path");
// Counts agree with the lists, which show active memories only.
const ACTIVE_UNDER = `status = 'active' AND ${UNDER}`;

export function countMemoriesUnder(db, target) {
  return db.prepare(`SELECT count(*) AS n FROM memories WHERE ${ACTIVE_UNDER}`).get(...underArgs(target)).n;
}

// The memories drawn from the notes at or under the path go, and so do the
// notes' source rows, so a later build reads them again only when shown.
export function removeMemoriesUnder(db, target) {
  return db.transaction(() => {
    db.prepare(`DELETE FROM memory_sources WHERE ${SOURCE_UNDER}`).run(...underArgs(target));
    return db.prepare(`DELETE FROM memories WHERE ${UNDER}`).run(...underArgs(target)).changes;
  })();
}

// Note path to the number of memories drawn from it, for the notes under the folder.
export function memoriesBySource(db, folder) {
  const rows = db
    .prepare(`SELECT source_path, count(*) AS n FROM memories WHERE ${ACTIVE_UNDER} GROUP BY source_path`)
    .all(...underArgs(folder));
  return Object.fromEntries(rows.map((row) => [row.source_path, row.n]));
}

export function queueForBuilding(db, paths, now = Date.now()) {
  const queue = db.prepare(
    "INSERT INTO memory_sources (path, state, queued_at) VALUES (?, 'pending', ?) " +
      "ON CONFLICT(path) DO UPDATE SET state = 'pending', error = NULL, transient = 0, queued_at = excluded.queued_at",
  );
  db.transaction(() => paths.forEach((p) => queue.run(p, now)))();
  return paths.length;
}

export function entityKey(name) {
  return name.toLowerCase().replace(/\s+/g, " ").trim();
}

// The id of an entity by its name, added when new; a topic mentioned again
// as something more definite takes that type.
export function entityFinder(db) {
  const findEntity = db.prepare("SELECT id, type FROM memory_entities WHERE key = ?");
  const addEntity = db.prepare("INSERT INTO memory_entities (key, name, type) VALUES (?, ?, ?)");
  const retype = db.prepare("UPDATE memory_entities SET type = ? WHERE id = ?");
  return (entity) => {
    const key = entityKey(entity.name);
    const found = findEntity.get(key);
    if (!found) return addEntity.run(key, entity.name, entity.type).lastInsertRowid;
    if (found.type === "topic" && entity.type !== "topic") retype.run(entity.type, found.id);
    return found.id;
  };
}

// One memory that no note gave (a pack's, a reaction's): it has no source
// path, so no build over the note folders replaces or removes it. Answers
// its id.
export function addMemory(db, { text, kind, sourceTitle, confidence = null, entities = [], extractor }, now = Date.now()) {
  const entityId = entityFinder(db);
  return db.transaction(() => {
    const id = db
      .prepare(
        `INSERT INTO memories (text, source_path, created_at, updated_at, kind, status, source_title, confidence, extractor)
         VALUES (?, NULL, ?, ?, ?, 'active', ?, ?, ?)`,
      )
      .run(text, now, now, kind, sourceTitle, confidence, extractor).lastInsertRowid;
    const mention = db.prepare("INSERT OR IGNORE INTO memory_mentions (memory_id, entity_id) VALUES (?, ?)");
    for (const entity of entities) mention.run(id, entityId(entity));
    return Number(id);
  })();
}

// A writer of one note's memories at a time, its statements prepared once.
// `write` replaces what the note gave before with the new memories.
export function memoryWriter(db) {
  const drop = db.prepare("DELETE FROM memories WHERE source_path = ?");
  const insert = db.prepare(
    `INSERT INTO memories (text, source_path, created_at, updated_at, kind, status, source_title,
       note_date, note_date_source, confidence, importance, extractor)
     VALUES (?, ?, ?, ?, ?, 'active', ?, ?, ?, ?, ?, ?)`,
  );
  const entityId = entityFinder(db);
  const mention = db.prepare("INSERT OR IGNORE INTO memory_mentions (memory_id, entity_id) VALUES (?, ?)");
  const done = db.prepare(
    `INSERT INTO memory_sources (path, title, size, mtime, state, memories, built_at)
     VALUES (?, ?, ?, ?, 'done', ?, ?)
     ON CONFLICT(path) DO UPDATE SET title = excluded.title, size = excluded.size, mtime = excluded.mtime,
       state = 'done', error = NULL, transient = 0, memories = excluded.memories, built_at = excluded.built_at`,
  );
  const failed = db.prepare(
    "UPDATE memory_sources SET state = 'failed', error = ?, transient = ?, built_at = ? WHERE path = ?",
  );
  return {
    write(note, memories, extractor, now = Date.now()) {
      drop.run(note.path);
      for (const memory of memories) {
        const id = insert.run(
          memory.text, note.path, now, now, memory.kind, note.title, note.date, note.dateSource,
          memory.confidence, memory.importance, extractor,
        ).lastInsertRowid;
        for (const entity of memory.entities) mention.run(id, entityId(entity));
      }
      done.run(note.path, note.title, note.size, note.mtime, memories.length, now);
    },
    fail(notePath, error, transient, now = Date.now()) {
      failed.run(error, transient ? 1 : 0, now, notePath);
    },
  };
}

// Memory rows as the routes answer them, with the names of their entities.
export function memoryRecord(row) {
  const record = {
    id: row.id,
    text: row.text,
    fact: row.text,
    kind: row.kind,
    status: row.status,
    sourcePath: row.source_path ?? "",
    sourceTitle: row.source_title ?? "",
    entities: row.entities ? row.entities.split("\u001f") : [],
    createdAt: row.created_at,
    updatedAt: row.updated_at ?? row.created_at,
  };
  if (row.note_date) record.noteDate = row.note_date;
  if (row.note_date_source) record.noteDateSource = row.note_date_source;
  if (row.confidence !== null && row.confidence !== undefined) record.confidence = row.confidence;
  if (row.importance !== null && row.importance !== undefined) record.importance = row.importance;
  if (row.superseded_by !== null && row.superseded_by !== undefined) record.supersededBy = row.superseded_by;
  if (row.score !== undefined) record.score = row.score;
  return record;
}

export const MEMORY_COLUMNS = `m.*, (SELECT group_concat(e.name, char(31)) FROM memory_mentions x
  JOIN memory_entities e ON e.id = x.entity_id WHERE x.memory_id = m.id) AS entities`;

export function memoriesById(db, ids) {
  if (ids.length === 0) return [];
  const marks = ids.map(() => "?").join(",");
  return db.prepare(`SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.id IN (${marks})`).all(...ids).map(memoryRecord);
}

// One use of the memory by an AI tool, for the memory aid report.
export function recordMemoryUse(db, tool, agent, now = Date.now()) {
  db.prepare("INSERT INTO memory_uses (used_at, tool, agent) VALUES (?, ?, ?)").run(now, tool, agent);
}
