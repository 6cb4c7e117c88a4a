// Reading the memory: listings and searches, the counts, the entity graph,
// and the reports on files, uses by AI tools and model-made memories.
import os from "node:os";
import { preparedStatement } from "../core/db.js";
import { errorText } from "../core/reply.js";
import { offLoop } from "../core/worker_pool.js";
import { configuredEmbeddingModel } from "../models/config.js";
import { cosine } from "../models/embedding.js";
import { lower, trimSpace, words } from "../notes/words.js";
import { buildFolders } from "./build_job.js";
import { embedMemories, vectorsOf } from "./memory_vectors.js";
import { configuredChat } from "./model_extractor.js";
import { MEMORY_COLUMNS, memoryRecord, underArgs, underClause } from "./store.js";

export const DEFAULT_LIMIT = 1000;
export const MAX_LIMIT = 2000;
const GRAPH_NODES = 300;
const DAY_MS = 24 * 60 * 60 * 1000;
const LOCAL_EXTRACTORS = ["ollama", "lmstudio"];
// A search embeds at most this many memories that still lack a vector; the
// build and re-embedding make the rest.
const EMBED_ON_SEARCH = 256;
// Below this likeness a memory is not about the query at all.
export const MEANING_FLOOR = 0.3;

function limitOf(value) {
  return Number.isInteger(value) ? Math.min(MAX_LIMIT, Math.max(1, value)) : DEFAULT_LIMIT;
}

// A search by words and their beginnings, ranked by how well each memory
// matches all of them: the search when no embedding model answers.
function searchQuery(q) {
  return [...new Set(words(lower(q)))].map((w) => `"${w}"*`).join(" OR ");
}

function listFilters(params) {
  const status = typeof params?.status === "string" && params.status !== "" ? params.status : "active";
  const filters = [];
  const args = [];
  if (status !== "all") {
    filters.push("m.status = ?");
    args.push(status);
  }
  if (typeof params?.sourcePath === "string" && params.sourcePath !== "") {
    filters.push("m.source_path = ?");
    args.push(params.sourcePath);
  }
  return { where: filters.length > 0 ? `AND ${filters.join(" AND ")}` : "", args };
}

function wordSearch(db, q, { where, args }, limit) {
  const match = searchQuery(q);
  if (match === "") return [];
  return preparedStatement(
    db,
    `SELECT ${MEMORY_COLUMNS}, round(-bm25(memories_fts), 3) AS score FROM memories_fts
     JOIN memories m ON m.id = memories_fts.rowid WHERE memories_fts MATCH ? ${where}
     ORDER BY bm25(memories_fts) LIMIT ?`,
  ).all(match, ...args, limit);
}

// Ranks the listed memories by how near their vectors lie to the query's.
async function meaningSearch(db, embedder, q, { where, args }, limit) {
  await embedMemories(db, embedder, { limit: EMBED_ON_SEARCH });
  const [query] = await embedder.embed([q]);
  const rows = db.prepare(`SELECT m.id, m.text FROM memories m WHERE 1 ${where}`).all(...args);
  const vectors = vectorsOf(db, embedder.model, rows);
  const hits = rows
    .filter((row) => vectors.has(row.id))
    .map((row) => ({ id: row.id, score: Math.round(cosine(query, vectors.get(row.id)) * 1000) / 1000 }))
    .filter((hit) => hit.score >= MEANING_FLOOR)
    .sort((a, b) => b.score - a.score || b.id - a.id)
    .slice(0, limit);
  const full = db.prepare(`SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.id = ?`);
  return hits.map((hit) => ({ ...full.get(hit.id), score: hit.score }));
}

function listed(rows, extra = {}) {
  const memories = rows.map(memoryRecord);
  return { memories, count: memories.length, ...extra };
}

// The listing, or a search by words, answered at once and without a model:
// for readers that keep to what is stored, as the MCP server does.
export function listMemoriesByWords(params, { db }) {
  const q = typeof params?.q === "string" ? params.q : "";
  const filter = listFilters(params);
  const limit = limitOf(params?.limit);
  if (trimSpace(q) !== "") return listed(wordSearch(db, q, filter, limit), { semantic: false });
  return listed(db.prepare(
    `SELECT ${MEMORY_COLUMNS} FROM memories m WHERE 1 ${filter.where} ORDER BY m.updated_at DESC, m.id DESC LIMIT ?`,
  ).all(...filter.args, limit));
}

// `semantic` says which search ran: by meaning with the embedding model in
// force, else by words, with the model's failure in `embedError`.
async function searchMemories(params, context) {
  const embedder = await configuredEmbeddingModel(context);
  if (!embedder) return listMemoriesByWords(params, context);
  try {
    const hits = await meaningSearch(context.db, embedder, params.q, listFilters(params), limitOf(params?.limit));
    return listed(hits, { semantic: true, model: embedder.model });
  } catch (error) {
    return { ...listMemoriesByWords(params, context), embedError: errorText(error) };
  }
}

const LIST_ROUTES = import.meta.url;

// A listing answers at once, from an index. A search reads every memory it
// may find, and by meaning their vectors too: it runs in a worker thread,
// so that a progress poll never waits behind it.
function listMemories(params, context) {
  const q = typeof params?.q === "string" ? params.q : "";
  if (trimSpace(q) === "") return listMemoriesByWords(params, context);
  return context.workers ? context.workers.run(LIST_ROUTES, "memories_search", params) : searchMemories(params, context);
}

function memoryStats(_params, { db }) {
  const byStatus = Object.fromEntries(
    db.prepare("SELECT status, count(*) AS n FROM memories GROUP BY status").all().map((r) => [r.status, r.n]),
  );
  const all = Object.values(byStatus).reduce((a, b) => a + b, 0);
  return { active: byStatus.active ?? 0, total: all, byStatus };
}

// The links the map draws on: once the entity graph is built, its links
// (with the user's own links and unlinks) and its relations; before that, the
// entities the memory build found in each memory.
function entityGraphBuilt(db) {
  const table = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entity_memories'").get();
  return table !== undefined && db.prepare("SELECT 1 FROM entity_memories WHERE detached = 0 LIMIT 1").get() !== undefined;
}

const MENTION_LINKS = {
  nodes: `SELECT e.id, e.name, e.type, count(*) AS weight FROM memory_entities e
     JOIN memory_mentions x ON x.entity_id = e.id JOIN memories m ON m.id = x.memory_id AND m.status = 'active'
     GROUP BY e.id ORDER BY weight DESC, e.name LIMIT ?`,
  links: "memory_mentions",
  held: () => "1",
};
const ENTITY_LINKS = {
  nodes: `SELECT e.id, e.name, e.type, e.memory_count AS weight FROM entities e
     WHERE e.status != 'deleted' AND e.memory_count > 0 ORDER BY weight DESC, e.name LIMIT ?`,
  links: "entity_memories",
  held: (link) => `${link}.detached = 0`,
};

// Entities as nodes weighted by the active memories linked to them, and
// edges between entities that one memory names together, under the relation
// the graph holds between them where there is one.
function memoryGraph(_params, { db }) {
  const graph = entityGraphBuilt(db);
  const source = graph ? ENTITY_LINKS : MENTION_LINKS;
  const nodes = db.prepare(source.nodes).all(GRAPH_NODES);
  const ids = new Map(nodes.map((n) => [n.id, `e${n.id}`]));
  const marks = nodes.map(() => "?").join(",");
  // From the drawn entities' links to the other links of the same memories,
  // found by memory (CROSS JOIN keeps the order, "+" keeps the planner off
  // the entity index for the second): led by the memories, or seeking every
  // drawn entity per link, the planner would try every drawn pair.
  const edges = nodes.length === 0 ? [] : db.prepare(
    `SELECT a.entity_id AS source, b.entity_id AS target, count(*) AS weight FROM ${source.links} a
     CROSS JOIN ${source.links} b ON b.memory_id = a.memory_id AND +b.entity_id > a.entity_id
     CROSS JOIN memories m ON m.id = a.memory_id AND m.status = 'active'
     WHERE a.entity_id IN (${marks}) AND +b.entity_id IN (${marks}) AND ${source.held("a")} AND ${source.held("b")}
     GROUP BY a.entity_id, b.entity_id ORDER BY weight DESC`,
  ).all(...ids.keys(), ...ids.keys());
  const relations = new Map();
  const aliases = new Map();
  if (graph && nodes.length > 0) {
    const held = db.prepare(
      `SELECT from_id, to_id, relation FROM entity_relations WHERE state != 'denied'
       AND from_id IN (${marks}) AND to_id IN (${marks}) ORDER BY state = 'confirmed' DESC, id`,
    ).all(...ids.keys(), ...ids.keys());
    for (const r of held) {
      const key = `${Math.min(r.from_id, r.to_id)}-${Math.max(r.from_id, r.to_id)}`;
      if (!relations.has(key)) relations.set(key, r);
    }
    const names = db.prepare(`SELECT entity_id, alias FROM entity_aliases WHERE entity_id IN (${marks}) ORDER BY alias`)
      .all(...ids.keys());
    for (const { entity_id: id, alias } of names) {
      if (!aliases.has(id)) aliases.set(id, []);
      aliases.get(id).push(alias);
    }
  }
  const drawn = edges.map((e) => {
    const held = relations.get(`${e.source}-${e.target}`);
    relations.delete(`${e.source}-${e.target}`);
    const [from, to] = held ? [held.from_id, held.to_id] : [e.source, e.target];
    return { source: ids.get(from), target: ids.get(to), relation: held?.relation ?? "related_to", weight: e.weight };
  });
  // A relation the user drew between two entities no one memory names together.
  for (const r of relations.values()) drawn.push({ source: ids.get(r.from_id), target: ids.get(r.to_id), relation: r.relation, weight: 1 });
  const totalMemories = db.prepare("SELECT count(*) AS n FROM memories WHERE status = 'active'").get().n;
  return {
    nodes: nodes.map((n) => ({
      id: ids.get(n.id), label: n.name, type: n.type,
      aliases: (aliases.get(n.id) ?? []).filter((alias) => alias !== n.name), weight: n.weight,
    })),
    edges: drawn,
    totalMemories,
  };
}

function sum(list, statement) {
  return list.reduce((total, folder) => total + statement.get(...underArgs(folder)).n, 0);
}

function filesStatus(params, { db, dataDir }) {
  const root = typeof params?.root === "string" && params.root !== "" ? params.root : null;
  const list = buildFolders(root, dataDir, os.homedir());
  const sources = (where) =>
    db.prepare(`SELECT count(*) AS n FROM memory_sources WHERE ${underClause("path")} AND ${where}`);
  const memories = db.prepare(
    `SELECT count(*) AS n FROM memories WHERE status = 'active' AND ${underClause("source_path")}`,
  );
  const last = db.prepare(`SELECT max(created_at) AS n FROM memories WHERE ${underClause("source_path")}`);
  const times = list.map((folder) => last.get(...underArgs(folder)).n).filter((n) => n !== null);
  return {
    ok: true,
    root: root ?? os.homedir(),
    filesIndexed: sum(list, sources("state != 'pending'")),
    filesWithMemories: sum(list, sources("memories > 0")),
    filesPending: sum(list, sources("state = 'pending'")),
    memories: sum(list, memories),
    lastMemoryAt: times.length > 0 ? Math.max(...times) : null,
  };
}

function memoryAidStats(params, { db }, now = Date.now()) {
  const since = Number.isInteger(params?.since) ? params.since : null;
  const uses = db.prepare("SELECT used_at, tool, agent FROM memory_uses WHERE used_at >= ?").all(since ?? 0);
  const today = new Date(now);
  today.setHours(0, 0, 0, 0);
  const byTool = {};
  const byAgent = {};
  for (const use of uses) {
    byTool[use.tool] = (byTool[use.tool] ?? 0) + 1;
    byAgent[use.agent] = (byAgent[use.agent] ?? 0) + 1;
  }
  return {
    total: uses.length,
    last7d: uses.filter((u) => u.used_at >= now - 7 * DAY_MS).length,
    today: uses.filter((u) => u.used_at >= today.getTime()).length,
    byTool,
    byAgent,
    lastTs: uses.reduce((latest, u) => Math.max(latest ?? 0, u.used_at), null),
  };
}

// Memories a better reader could draw again: those of the on-device models,
// and those of the plain extractor once a model is set up to read instead.
async function reextractStatus(_params, context) {
  const byExtractor = new Map(
    context.db
      .prepare("SELECT extractor, count(*) AS n FROM memories WHERE status = 'active' GROUP BY extractor")
      .all()
      .map((row) => [row.extractor, row.n]),
  );
  const localCount = LOCAL_EXTRACTORS.reduce((sum, name) => sum + (byExtractor.get(name) ?? 0), 0);
  const plainCount = byExtractor.get("plain") ?? 0;
  const total = [...byExtractor.values()].reduce((sum, n) => sum + n, 0);
  const modelReady = (await configuredChat(context)) !== null;
  return { localCount, plainCount, modelReady, total };
}

export const jobs = { memories_search: searchMemories };

export const routes = {
  memories_list: listMemories,
  memory_stats: memoryStats,
  // Weighing every entity by its memories grows with them.
  memory_graph: offLoop(LIST_ROUTES, "memory_graph", memoryGraph),
  files_status: filesStatus,
  memory_aid_stats: (params, context) => memoryAidStats(params, context),
  reextract_status: reextractStatus,
};
