// Reading the entity graph: pages of entities, one entity with its aliases,
// neighbours, memories and notes, its bundle and recall, the types, name
// resolution and the merge suggestions.
import { offLoop } from "../core/worker_pool.js";
import { entityKey, memoriesById } from "../memories/store.js";
import { mergeSuggestions } from "./similarity.js";
import { aliasesOf, ENTITY_COLUMNS, entityRecord, entityRow, findEntity, TYPES } from "./store.js";

const TYPE_LABELS = {
  person: "People", company: "Companies", product: "Products", feature: "Features", project: "Projects",
  service: "Services", place: "Places", topic: "Topics", event: "Events", tool: "Tools", model: "Models",
  publication: "Publications", other: "Other",
};

// "active" is every entity in use, guesses included: the screen's review
// queue is made of the guesses among them.
function statusFilter(status) {
  if (status === "suggested" || status === "review") return "e.status = 'suggested'";
  if (status === "deleted") return "e.status = 'deleted'";
  return "e.status != 'deleted'";
}

function typesWithCounts(db) {
  const counts = Object.fromEntries(
    db.prepare("SELECT type, count(*) AS n FROM entities WHERE status != 'deleted' GROUP BY type").all()
      .map((r) => [r.type, r.n]),
  );
  return TYPES.map((type) => ({ type, label: TYPE_LABELS[type], count: counts[type] ?? 0 }));
}

function listEntities(params, { db }) {
  const filters = [statusFilter(params?.status)];
  const args = [];
  const q = typeof params?.q === "string" ? entityKey(params.q) : "";
  if (q !== "") {
    filters.push("EXISTS (SELECT 1 FROM entity_aliases a WHERE a.entity_id = e.id AND instr(a.alias_key, ?) > 0)");
    args.push(q);
  }
  if (typeof params?.type === "string" && params.type !== "") {
    filters.push("e.type = ?");
    args.push(params.type);
  }
  if (params?.onlyLinked === true) filters.push("e.memory_count > 0");
  const where = filters.join(" AND ");
  const limit = Number.isInteger(params?.limit) && params.limit >= 0 ? params.limit : 50;
  const offset = Number.isInteger(params?.offset) && params.offset >= 0 ? params.offset : 0;
  // The page is ranked first and its rows read after: the notes of an
  // entity are counted for the rows shown only.
  const ids = db.prepare(
    `SELECT e.id FROM entities e WHERE ${where} ORDER BY e.status = 'active', e.memory_count DESC, e.name LIMIT ? OFFSET ?`,
  ).pluck().all(...args, limit, offset);
  const row = db.prepare(`SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.id = ?`);
  const rows = ids.map((id) => row.get(id));
  const total = db.prepare(`SELECT count(*) AS n FROM entities e WHERE ${where}`).get(...args).n;
  const pendingReview = db.prepare("SELECT count(*) AS n FROM entities WHERE status = 'suggested'").get().n;
  const sourceNoteCount = db.prepare(
    "SELECT count(DISTINCT source_path) AS n FROM memories WHERE status = 'active' AND source_path IS NOT NULL",
  ).get().n;
  const ready = db.prepare("SELECT count(*) AS n FROM entities").get().n > 0;
  return {
    entities: rows.map(entityRecord), total, pendingReview, reviewCount: pendingReview, ready,
    types: typesWithCounts(db), sourceNoteCount,
  };
}

// The relations of an entity, both ways, with the entity at the other end.
export function relationsOf(db, id) {
  return db.prepare(
    `SELECT r.id, r.relation, r.state, r.origin, r.from_id, r.to_id, f.name AS from_name, f.canonical_key AS from_key,
       t.name AS to_name, t.canonical_key AS to_key FROM entity_relations r
     JOIN entities f ON f.id = r.from_id JOIN entities t ON t.id = r.to_id
     WHERE (r.from_id = ? OR r.to_id = ?) AND f.status != 'deleted' AND t.status != 'deleted' ORDER BY r.id`,
  ).all(id, id);
}

function relationRecord(r) {
  return {
    id: r.id, relation: r.relation, userState: r.state, state: r.state, origin: r.origin,
    from: { id: r.from_id, canonicalKey: r.from_key, displayName: r.from_name },
    to: { id: r.to_id, canonicalKey: r.to_key, displayName: r.to_name },
  };
}

function neighbours(db, id) {
  return relationsOf(db, id).filter((r) => r.state !== "denied").map((r) => {
    const outgoing = r.from_id === id;
    return {
      id: outgoing ? r.to_id : r.from_id, canonicalKey: outgoing ? r.to_key : r.from_key,
      displayName: outgoing ? r.to_name : r.from_name, relation: r.relation, direction: outgoing ? "out" : "in",
      relId: r.id, state: r.state,
    };
  });
}

function linkedMemories(db, id) {
  const ids = db.prepare(
    `SELECT x.memory_id FROM entity_memories x JOIN memories m ON m.id = x.memory_id AND m.status = 'active'
     WHERE x.entity_id = ? AND x.detached = 0 ORDER BY m.id`,
  ).pluck().all(id);
  return memoriesById(db, ids).sort((a, b) => a.id - b.id);
}

function notesOf(memories) {
  const notes = new Map();
  for (const m of memories) {
    if (m.sourcePath === "") continue;
    const note = notes.get(m.sourcePath) ?? { sourcePath: m.sourcePath, title: m.sourceTitle, mentionCount: 0 };
    note.mentionCount += 1;
    notes.set(m.sourcePath, note);
  }
  return [...notes.values()];
}

function detailOf(db, row) {
  const memories = linkedMemories(db, row.id);
  const notes = notesOf(memories);
  const record = entityRecord(entityRow(db, row.id));
  return {
    ...record,
    aliases: aliasesOf(db, row.id),
    neighbors: neighbours(db, row.id),
    memories,
    notes,
    confidencePhrase: record.userConfirmed ? "You confirmed this" : record.inferred
      ? "Found once in your memories" : `Found in ${record.memoryCount} memories`,
    firstSeenPath: notes[0]?.sourcePath ?? null,
    firstSeenTitle: notes[0]?.title ?? null,
  };
}

function entityDetail(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  return { entity: row ? detailOf(db, row) : null, ready: true };
}

function entityBundle(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return { bundle: null, ready: true };
  const relationships = relationsOf(db, row.id).map(relationRecord);
  const neighbors = neighbours(db, row.id);
  const scope = [{ id: row.id, canonicalKey: row.canonical_key, displayName: row.name, direction: "self" }];
  if (params?.includeHierarchy === true) {
    for (const n of neighbors)
      if (n.relation === "part_of" || n.relation === "member_of")
        scope.push({ id: n.id, canonicalKey: n.canonicalKey, displayName: n.displayName, direction: n.direction === "out" ? "up" : "down" });
  }
  return { bundle: { entity: entityRecord(entityRow(db, row.id)), relationships, scope, neighbors }, ready: true };
}

function entityRecall(params, { db }) {
  const row = findEntity(db, params?.key, params?.id);
  if (!row) return { entity: null, scope: [], memories: [], notes: [] };
  const bundle = entityBundle({ ...params, key: row.canonical_key }, { db }).bundle;
  const ids = bundle.scope.map((s) => s.id);
  let memories = ids.flatMap((id) => linkedMemories(db, id));
  const query = typeof params?.query === "string" ? entityKey(params.query) : "";
  if (query !== "") memories = memories.filter((m) => m.text.toLowerCase().includes(query));
  if (typeof params?.root === "string" && params.root !== "")
    memories = memories.filter((m) => m.sourcePath.startsWith(params.root));
  return { entity: bundle.entity, scope: bundle.scope, memories, notes: notesOf(memories) };
}

function resolveText(params, { db }) {
  const text = typeof params?.text === "string" ? entityKey(params.text) : "";
  const limit = Number.isInteger(params?.limit) && params.limit > 0 ? params.limit : 5;
  if (text === "") return { candidates: [], best: null, ambiguous: false };
  const rows = db.prepare(
    `SELECT e.id, max(CASE WHEN a.alias_key = ? THEN 1.0 WHEN substr(a.alias_key, 1, length(?)) = ? THEN 0.7 ELSE 0.4 END) AS score
     FROM entity_aliases a JOIN entities e ON e.id = a.entity_id
     WHERE e.status != 'deleted' AND instr(a.alias_key, ?) > 0 GROUP BY e.id ORDER BY score DESC, e.id LIMIT ?`,
  ).all(text, text, text, text, limit);
  const candidates = rows.map((r) => ({ ...entityRecord(entityRow(db, r.id)), score: r.score }));
  const ambiguous = candidates.length > 1 && candidates[0].score === candidates[1].score;
  return { candidates, best: candidates.length > 0 && !ambiguous ? candidates[0] : null, ambiguous };
}

export const routes = {
  // The page ranks every entity by its memories, which grows with them.
  entities_list: offLoop(import.meta.url, "entities_list", listEntities),
  entity_detail: entityDetail,
  entity_bundle: entityBundle,
  entity_recall: entityRecall,
  entity_types: (_params, { db }) => ({ types: typesWithCounts(db) }),
  entities_resolve: resolveText,
  entity_merge_suggestions: (_params, { db }) => ({ suggestions: mergeSuggestions(db) }),
};
