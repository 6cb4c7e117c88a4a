import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";
import { migrations } from "../../agents/migrations.js";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { tempFolder } from "../helpers.js";

test("a database of the first agents schema gains the suggestions table with every key and mark kept", (t) => {
  const folder = tempFolder();
  const db = openDatabase(folder);
  t.after(() => {
    db.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  migrate(db, { agents: { migrations: migrations.slice(0, 1) } });
  db.prepare("INSERT INTO agent_keys (id, name, client, secret_digest, created_at) VALUES ('k1', 'Scout', 'codex', 'd1', 5)").run();
  db.prepare("INSERT INTO claude_marks (key, mark, at) VALUES ('f1', 'dismissed', 6)").run();
  assert.deepEqual(migrate(db, { agents: { migrations } }), [{ module: "agents", version: 2 }]);
  assert.deepEqual(db.prepare("SELECT id, name, client, secret_digest FROM agent_keys").all(), [{ id: "k1", name: "Scout", client: "codex", secret_digest: "d1" }]);
  assert.equal(db.prepare("SELECT count(*) AS n FROM claude_marks").get().n, 1);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memory_suggestions").get().n, 0);
});
