import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes } from "../../bots/index.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { scratchFolder } from "../scratch.js";

test("a bots database of the first schema keeps its bots and runs when brought forward", async (t) => {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const first = { ...SUBSYSTEMS, bots: { ...SUBSYSTEMS.bots, migrations: SUBSYSTEMS.bots.migrations.slice(0, 1) } };
  migrate(db, first);
  db.prepare(
    "INSERT INTO bots (id, name, folder, created_at, updated_at) VALUES ('b1', 'Old', ?, 1, 1)",
  ).run(path.join(dataDir, "bots", "b1"));
  db.prepare(
    "INSERT INTO bot_runs (id, bot_id, thread, status, queued_at, started_at, ended_at) VALUES ('r1', 'b1', 'r1', 'done', 1, 1, 2)",
  ).run();

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "bots", version: 2 }]);
  const context = { db, dataDir, log: () => {} };
  const [run] = await routes.bots_runs({}, context);
  assert.deepEqual([run.id, run.kind, run.status, run.job_id], ["r1", "chat", "done", null]);
  const { bot } = await routes.bots_get({ id: "b1" }, context);
  assert.deepEqual([bot.name, bot.apps], ["Old", []]);
});
