import { test } from "node:test";
import assert from "node:assert/strict";
import Database from "better-sqlite3";
import { migrate } from "../../core/migrate.js";
import { migrations } from "../../memories/migrations.js";
import { routes as uncheckedRoutes } from "../../memories/index.js";
import { listMemoriesByWords } from "../../memories/list_routes.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("the first memories table and build queue are carried into the store with every row", () => {
  const db = new Database(":memory:");
  db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  migrations[0].up(db);
  db.prepare("INSERT INTO memories (id, text, source_path, created_at) VALUES (?, ?, ?, ?)").run(4, "likes green tea", "/h/a.md", 5);
  db.prepare("INSERT INTO memories (id, text, source_path, created_at) VALUES (?, ?, NULL, ?)").run(9, "no source", 6);
  db.prepare("INSERT INTO memory_build_queue VALUES ('/h/b.md', 7)").run();
  db.exec("CREATE TABLE schema_migrations (module TEXT, version INTEGER, applied_at INTEGER, PRIMARY KEY (module, version))");
  db.prepare("INSERT INTO schema_migrations VALUES ('core', 1, 0), ('memories', 1, 0)").run();

  assert.deepEqual(migrate(db, { core: SUBSYSTEMS.core, memories: SUBSYSTEMS.memories }), [
    { module: "memories", version: 2 }, { module: "memories", version: 3 }, { module: "memories", version: 4 }, { module: "memories", version: 5 },
  ]);
  // The listing also reads the entity graph's links.
  migrate(db, { entities: SUBSYSTEMS.entities });
  const listed = routes.memories_list({ status: "all" }, { db }).memories;
  assert.deepEqual(listed.map((m) => [m.id, m.text, m.sourcePath, m.createdAt, m.updatedAt, m.kind, m.status]), [
    [9, "no source", "", 6, 6, "fact", "active"],
    [4, "likes green tea", "/h/a.md", 5, 5, "fact", "active"],
  ]);
  assert.deepEqual(listMemoriesByWords({ q: "tea" }, { db }).memories.map((m) => m.id), [4]);
  assert.deepEqual(db.prepare("SELECT path, state, queued_at FROM memory_sources").all(),
    [{ path: "/h/b.md", state: "pending", queued_at: 7 }]);
  const id = db.prepare("INSERT INTO memories (text, created_at) VALUES ('new', 8)").run().lastInsertRowid;
  assert.equal(id, 10, "new memories never take an id that was used");
});
