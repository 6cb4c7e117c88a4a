import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes as uncheckedRoutes } from "../../memories/index.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes, post, startServer, tempFolder } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

// A data folder whose memories tables stop at their first `steps` migrations (all when null).
function dataFolderAt(steps = null) {
  const dataDir = path.join(tempFolder(), ".tavro");
  const db = openDatabase(dataDir);
  const memories = steps === null ? SUBSYSTEMS.memories : { ...SUBSYSTEMS.memories, migrations: SUBSYSTEMS.memories.migrations.slice(0, steps) };
  migrate(db, { ...SUBSYSTEMS, memories });
  return { dataDir, db };
}

function addMemories(db, rows) {
  const add = db.prepare("INSERT INTO memories (id, text, created_at, updated_at, status) VALUES (?, ?, 1, ?, ?)");
  for (const [id, text, updatedAt, status] of rows) add.run(id, text, updatedAt, status);
}

test("memories of the schema before the listing's indexes keep every row and list newest first", (t) => {
  const { db } = dataFolderAt(3);
  t.after(() => db.close());
  addMemories(db, [
    [1, "drinks green tea", 30, "active"],
    [2, "old wording", 50, "superseded"],
    [3, "walks to work", 30, "active"],
    [4, "plays chess", 10, "active"],
    [5, "no time of change", null, "active"],
  ]);
  const before = db.prepare("SELECT * FROM memories ORDER BY id").all();

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "memories", version: 4 }, { module: "memories", version: 5 }]);
  assert.deepEqual(db.prepare("SELECT * FROM memories ORDER BY id").all(), before);
  const ids = (params) => routes.memories_list(params, { db }).memories.map((m) => m.id);
  assert.deepEqual(ids({}), [3, 1, 4, 5], "the same time of change lists the later memory first");
  assert.deepEqual(ids({ status: "all", limit: 3 }), [2, 3, 1]);
  assert.deepEqual(ids({ status: "superseded" }), [2]);
});

test("a search goes to a worker thread and the listing does not", async (t) => {
  const { db } = dataFolderAt();
  t.after(() => db.close());
  addMemories(db, [[1, "drinks green tea", 5, "active"]]);
  const asked = [];
  const workers = { run: async (module, route, params) => (asked.push([path.basename(new URL(module).pathname), route, params]), { memories: [], count: 0 }) };

  assert.equal(routes.memories_list({ q: "  " }, { db, workers }).count, 1);
  await routes.memories_list({ q: "tea", limit: 5 }, { db, workers });
  assert.deepEqual(asked, [["list_routes.js", "memories_search", { q: "tea", limit: 5 }]]);
});

test("the server answers a search, the map and the entity list from its worker threads", async (t) => {
  const { dataDir, db } = dataFolderAt();
  addMemories(db, [[1, "drinks green tea", 5, "active"], [2, "walks to work", 6, "active"]]);
  const entity = db.prepare(
    "INSERT INTO entities (canonical_key, name, type, status, origin, created_at, updated_at) VALUES (?, ?, 'topic', 'active', 'build', 1, 1)",
  );
  const link = db.prepare("INSERT INTO entity_memories (entity_id, memory_id) VALUES (?, ?)");
  for (const [id, name] of [[1, "Tea"], [2, "Work"], [3, "Mornings"]]) entity.run(name.toLowerCase(), name);
  for (const [entityId, memoryId] of [[1, 1], [3, 1], [2, 2], [3, 2]]) link.run(entityId, memoryId);
  db.close();
  const server = await startServer({ home: dataDir, env: { HOME: path.dirname(dataDir) } });
  t.after(() => server.stop());
  const ask = async (route, params) => (await post(server.port, route, { token: server.token, body: JSON.stringify(params) })).reply.data;

  const found = await ask("memories_list", { q: "tea" });
  assert.deepEqual([found.memories.map((m) => m.text), found.semantic], [["drinks green tea"], false]);
  const graph = await ask("memory_graph", {});
  assert.deepEqual(graph.nodes.map((n) => [n.label, n.weight]), [["Mornings", 2], ["Tea", 1], ["Work", 1]]);
  assert.deepEqual(graph.edges.map((e) => [e.source, e.target, e.weight]).sort(), [["e1", "e3", 1], ["e2", "e3", 1]]);
  const listed = await ask("entities_list", { q: "", type: "", status: "active", limit: 2, offset: 0, onlyLinked: false });
  assert.deepEqual([listed.entities.map((e) => e.name), listed.total], [["Mornings", "Tea"], 3]);
});
