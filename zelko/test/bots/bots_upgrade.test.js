import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes as uncheckedRoutes } from "../../bots/index.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { scratchFolder } from "../scratch.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

// A database brought only as far as the bots' first `steps` migrations.
function databaseAt(t, steps) {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  migrate(db, { ...SUBSYSTEMS, bots: { ...SUBSYSTEMS.bots, migrations: SUBSYSTEMS.bots.migrations.slice(0, steps) } });
  return { dataDir, db };
}

test("a bots database of the first schema keeps its bots and runs when brought forward", async (t) => {
  const { dataDir, db } = databaseAt(t, 1);
  db.prepare(
    "INSERT INTO bots (id, name, folder, created_at, updated_at) VALUES ('b1', 'Old', ?, 1, 1)",
  ).run(path.join(dataDir, "bots", "b1"));
  db.prepare(
    "INSERT INTO bot_runs (id, bot_id, thread, status, queued_at, started_at, ended_at) VALUES ('r1', 'b1', 'r1', 'done', 1, 1, 2)",
  ).run();

  assert.deepEqual(migrate(db, SUBSYSTEMS), [
    { module: "bots", version: 2 },
    { module: "bots", version: 3 },
  ]);
  const context = { db, dataDir, log: () => {} };
  const [run] = await routes.bots_runs({}, context);
  assert.deepEqual([run.id, run.kind, run.status, run.job_id], ["r1", "chat", "done", null]);
  const { bot } = await routes.bots_get({ id: "b1" }, context);
  assert.deepEqual([bot.name, bot.apps], ["Old", []]);
});

test("grants of whole apps become the bot's trusted apps, and tool grants its allowed tools", async (t) => {
  const { dataDir, db } = databaseAt(t, 2);
  for (const id of ["b1", "b2"])
    db.prepare("INSERT INTO bots (id, name, folder, created_at, updated_at) VALUES (?, ?, ?, 1, 1)").run(
      id,
      id,
      path.join(dataDir, "bots", id),
    );
  const grant = db.prepare("INSERT INTO bot_tool_grants (bot_id, tool, granted_at) VALUES (?, ?, ?)");
  grant.run("b1", "app:notion", 1);
  grant.run("b1", "write_file", 2);
  grant.run("b1", "app:gmail", 3);

  migrate(db, SUBSYSTEMS);
  const context = { db, dataDir, log: () => {} };
  const { bot } = await routes.bots_get({ id: "b1" }, context);
  assert.deepEqual(bot.permissions, { trusted_apps: ["notion", "gmail"], allowed_tools: ["write_file"] });
  assert.deepEqual((await routes.bots_get({ id: "b2" }, context)).bot.permissions, { allowed_tools: [] });
});
