// The memory store: each memory names the note it was drawn from and the
// entities it mentions; each note the build knows is a source row, which
// also queues it while its state is "pending".
import { writeInTurns } from "../core/write_turns.js";
import { decisionReader, drawnKey, matchDrawn, moveDecisions, sameMemory } from "./decisions.js";
import { newMemoryRows } from "./new_rows.js";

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
  writeInTurns(db, paths, (p) => queue.run(p, now));
  return paths.length;
}

export function entityKey(name) {
  return name.toLowerCase().replace(/\s+/g, " ").trim();
}

// The id of an entity by its name, added when new; a topic mentioned again
// as something more definite takes that type. `known`, a map cleared when
// the transaction ends, keeps what was looked up: no other connection
// changes the entities in between.
export function entityFinder(db, known = null) {
  const findEntity = db.prepare("SELECT id, type FROM memory_entities WHERE key = ?");
  const addEntity = db.prepare("INSERT INTO memory_entities (key, name, type) VALUES (?, ?, ?)");
  const retype = db.prepare("UPDATE memory_entities SET type = ? WHERE id = ?");
  return (entity) => {
    const key = entityKey(entity.name);
    const found = known?.get(key) ?? findEntity.get(key);
    if (!found) {
      const id = Number(addEntity.run(key, entity.name, entity.type).lastInsertRowid);
      known?.set(key, { id, type: entity.type });
      return id;
    }
    if (found.type === "topic" && entity.type !== "topic") {
      retype.run(entity.type, found.id);
      found.type = entity.type;
    }
    known?.set(key, found);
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
// `write` carries what the note gave before over to what it gives now: a
// memory the note still gives keeps its row, id and the user's changes, one
// it gives no more goes, and a new one takes a fresh row on which the user's
// recorded decisions about that wording are applied again.
// `boilerplate` (a build's boilerplateFinder) knows the statements that many
// notes repeat: a note gives those only where the user reworded them, and a
// new memory of one is not written at all, since the build's end would take
// it out again; it still takes its id, and its entities and the decisions
// about it still count.
// With `batch`, the new rows and the mentions wait for `flush`, inside the
// caller's transaction; else each write is a transaction of its own.
export function memoryWriter(db, { boilerplate = null, batch = false } = {}) {
  const existing = db.prepare(
    "SELECT id, text, drawn_text, status, updated_at FROM memories WHERE source_path = ? ORDER BY id",
  );
  const drop = db.prepare("DELETE FROM memories WHERE id IN (SELECT value FROM json_each(?))");
  const decisionsOf = decisionReader(db);
  const newRows = newMemoryRows(db);
  const keptColumns = `drawn_text = ?, updated_at = ?, kind = ?, source_title = ?, note_date = ?,
       note_date_source = ?, confidence = ?, importance = ?, extractor = ?`;
  const keep = db.prepare(`UPDATE memories SET text = ?, ${keptColumns} WHERE id = ?`);
  // A memory whose wording stays leaves the search index as it is.
  const keepWording = db.prepare(`UPDATE memories SET ${keptColumns} WHERE id = ?`);
  const present = db.prepare("SELECT 1 FROM memories WHERE id = ?").pluck();
  const linkTable = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entity_memories'").get();
  const detach = linkTable && db.prepare(
    `INSERT INTO entity_memories (entity_id, memory_id, detached) VALUES (?, ?, 1)
     ON CONFLICT(entity_id, memory_id) DO UPDATE SET detached = 1`,
  );
  const lookedUp = new Map();
  const entityId = entityFinder(db, lookedUp);
  const unmention = db.prepare("DELETE FROM memory_mentions WHERE memory_id = ?");
  const done = db.prepare(
    `INSERT INTO memory_sources (path, title, size, mtime, state, memories, built_at)
     VALUES (?, ?, ?, ?, 'done', ?, ?)
     ON CONFLICT(path) DO UPDATE SET title = excluded.title, size = excluded.size, mtime = excluded.mtime,
       state = 'done', error = NULL, transient = 0, memories = excluded.memories, built_at = excluded.built_at`,
  );
  const failed = db.prepare(
    "UPDATE memory_sources SET state = 'failed', error = ?, transient = ?, built_at = ? WHERE path = ?",
  );
  const common = boilerplate?.before ?? new Set();
  // What the user's decisions about its wording make of a new memory: its
  // text, status and the memory that supersedes it. Links the user undid
  // are undone on `id` at once.
  const decided = (id, text, decisions) => {
    const row = { text, status: "active", supersededBy: null };
    for (const decision of decisions) {
      if (!sameMemory(decision.drawn_text, text)) continue;
      moveDecisions(db, decision.source_path, decision.drawn_text, text);
      if (decision.action === "reword") row.text = decision.value;
      else if (decision.action === "supersede" && present.get(Number(decision.value)) !== undefined) {
        row.status = "superseded";
        row.supersededBy = Number(decision.value);
      } else if (decision.action === "detach" && detach) detach.run(Number(decision.value), id);
    }
    return row;
  };
  // Answers the number of memories the note gives now, but for those sure
  // to go as boilerplate.
  const writeNote = (note, memories, extractor, now) => {
    const decisions = decisionsOf(note.path);
    const forgotten = decisions.filter((d) => d.action === "forget");
    const reworded = new Set(decisions.filter((d) => d.action === "reword").map((d) => d.drawn_key));
    const standing = decisions.filter((d) => d.action !== "forget");
    const keys = new Map(memories.map((m) => [m, drawnKey(m.text)]));
    const given = memories.filter((m) => !forgotten.some((d) => sameMemory(d.drawn_text, m.text)))
      .filter((m) => !common.has(keys.get(m)) || reworded.has(keys.get(m)));
    boilerplate?.noteGives(note.path, given.map((m) => keys.get(m)));
    const rows = existing.all(note.path);
    const match = matchDrawn(rows.map((r) => r.drawn_text ?? r.text), given.map((m) => m.text));
    const keptIds = new Set();
    let passed = 0;
    given.forEach((memory, j) => {
      const row = match[j] === -1 ? null : rows[match[j]];
      let id = null;
      if (row) {
        id = row.id;
        keptIds.add(id);
        const drawn = row.drawn_text ?? row.text;
        const reworded = row.text !== drawn;
        moveDecisions(db, note.path, drawn, memory.text);
        const text = reworded ? row.text : memory.text;
        const columns = [
          memory.text, text === row.text ? row.updated_at ?? now : now, memory.kind, note.title, note.date,
          note.dateSource, memory.confidence, memory.importance, extractor, id,
        ];
        if (text === row.text) keepWording.run(...columns);
        else keep.run(text, ...columns);
        unmention.run(id);
      } else {
        const taken = newRows.take();
        const made = decided(taken, memory.text, standing);
        if (made.text === memory.text && boilerplate?.has(keys.get(memory))) {
          passed += 1;
        } else {
          id = taken;
          newRows.add(id, [
            made.text, memory.text, note.path, now, now, memory.kind, made.status, note.title, note.date,
            note.dateSource, memory.confidence, memory.importance, extractor, made.supersededBy,
          ]);
        }
      }
      const entities = memory.entities.map(entityId);
      if (id !== null) for (const entity of entities) newRows.mention(id, entity);
    });
    const gone = rows.filter((r) => !keptIds.has(r.id)).map((r) => r.id);
    if (gone.length > 0) drop.run(JSON.stringify(gone));
    done.run(note.path, note.title, note.size, note.mtime, given.length - passed, now);
    return given.length - passed;
  };
  // Ends what the writer does in one transaction: the rows that wait are
  // written, and the entities looked up are forgotten.
  const flush = () => {
    newRows.write();
    lookedUp.clear();
  };
  const writeAlone = db.transaction((note, memories, extractor, now) => {
    const count = writeNote(note, memories, extractor, now);
    flush();
    return count;
  });
  return {
    write(note, memories, extractor, now = Date.now()) {
      return batch ? writeNote(note, memories, extractor, now) : writeAlone.immediate(note, memories, extractor, now);
    },
    flush,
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

// The entities a memory is about: once the entity graph holds links for it,
// those links, the user's own links and unlinks among them; before that, the
// entities the memory build found in it.
export const MEMORY_COLUMNS = `m.*, CASE WHEN EXISTS (SELECT 1 FROM entity_memories y WHERE y.memory_id = m.id)
  THEN (SELECT group_concat(g.name, char(31)) FROM entity_memories y JOIN entities g ON g.id = y.entity_id
    WHERE y.memory_id = m.id AND y.detached = 0 AND g.status != 'deleted')
  ELSE (SELECT group_concat(e.name, char(31)) FROM memory_mentions x
    JOIN memory_entities e ON e.id = x.entity_id WHERE x.memory_id = m.id) END AS entities`;

export function memoriesById(db, ids) {
  if (ids.length === 0) return [];
  const marks = ids.map(() => "?").join(",");
  return db.prepare(`SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.id IN (${marks})`).all(...ids).map(memoryRecord);
}

// One use of the memory by an AI tool, for the memory aid report.
export function recordMemoryUse(db, tool, agent, now = Date.now()) {
  db.prepare("INSERT INTO memory_uses (used_at, tool, agent) VALUES (?, ?, ?)").run(now, tool, agent);
}
