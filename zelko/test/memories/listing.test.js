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

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "memories", version: 4 }]);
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

test("the server answers a search from its worker thread", async (t) => {
  const { dataDir, db } = dataFolderAt();
  addMemories(db, [[1, "drinks green tea", 5, "active"], [2, "walks to work", 6, "active"]]);
  db.close();
  const server = await startServer({ home: dataDir, env: { HOME: path.dirname(dataDir) } });
  t.after(() => server.stop());
  const { reply } = await post(server.port, "memories_list", { token: server.token, body: JSON.stringify({ q: "tea" }) });
  assert.deepEqual(reply.data.memories.map((m) => m.text), ["drinks green tea"]);
  assert.equal(reply.data.semantic, false);
});
