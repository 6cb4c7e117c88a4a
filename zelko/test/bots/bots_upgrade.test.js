import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { envAccount, moveWaitingEnv, MOVING_TABLE, withKeys } from "../../bots/apps/app_keys.js";
import { memoryKeyring } from "../models/fakes.js";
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
    { module: "bots", version: 4 },
    { module: "bots", version: 5 },
    { module: "bots", version: 6 },
    { module: "bots", version: 7 },
    { module: "bots", version: 8 },
    { module: "bots", version: 9 },
    { module: "bots", version: 10 },
    { module: "bots", version: 11 },
    { module: "bots", version: 12 },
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

test("an MCP server's environment leaves the database for the key store, and still reaches the server", async (t) => {
  const { dataDir, db } = databaseAt(t, 4);
  const servers = [
    { name: "items", command: "items-mcp", args: ["--x"], env: { ITEMS_TOKEN: "tok-123", MODE: "read" } },
    { name: "bare", command: "bare-mcp", args: [], env: {} },
  ];
  db.prepare("INSERT INTO settings (key, value) VALUES ('bots.mcp_servers', ?)").run(JSON.stringify(servers));
  migrate(db, SUBSYSTEMS);
  const stored = JSON.parse(db.prepare("SELECT value FROM settings WHERE key = 'bots.mcp_servers'").pluck().get());
  assert.deepEqual(stored, [
    { name: "items", command: "items-mcp", args: ["--x"], env_keys: ["ITEMS_TOKEN", "MODE"] },
    { name: "bare", command: "bare-mcp", args: [], env_keys: [] },
  ]);

  const keyring = memoryKeyring();
  const context = { db, dataDir, keyring, log: () => {} };
  const waiting = await withKeys(context, stored[0]);
  assert.deepEqual(waiting.env, { ITEMS_TOKEN: "tok-123", MODE: "read" }, "the values serve while they wait to move");
  assert.equal(await moveWaitingEnv(context), 2);
  assert.equal(db.prepare(`SELECT count(*) FROM ${MOVING_TABLE}`).pluck().get(), 0);
  assert.equal(keyring.secrets.get(envAccount("items", "ITEMS_TOKEN")), "tok-123");
  assert.deepEqual((await withKeys(context, stored[0])).env, { ITEMS_TOKEN: "tok-123", MODE: "read" });
  db.pragma("wal_checkpoint(TRUNCATE)");
  assert.ok(!fs.readFileSync(path.join(dataDir, "zelko.db")).includes("tok-123"), "no copy is left in the file");

  await routes.bots_server_remove({ name: "items" }, context);
  assert.equal(keyring.secrets.size, 0, "removing the server removes its keys");
});

test("routines of the previous schema are kept, and make up no missed run until told to", async (t) => {
  const { dataDir, db } = databaseAt(t, 7);
  db.prepare("INSERT INTO bots (id, name, folder, created_at, updated_at) VALUES ('b1', 'Old', ?, 1, 1)").run(path.join(dataDir, "bots", "b1"));
  db.prepare(
    "INSERT INTO bot_jobs (id, bot_id, name, what, schedule, frequency, enabled, last_status, last_run_at, next_run_at, created_at) " +
      "VALUES ('j1', 'b1', 'Numbers', 'Send them', '{\"rrule\":\"FREQ=DAILY;BYHOUR=9\"}', 'daily', 1, 'ok', 5, 9, 1)",
  ).run();
  assert.deepEqual(migrate(db, SUBSYSTEMS).slice(0, 2), [{ module: "bots", version: 8 }, { module: "bots", version: 9 }]);
  const { jobs } = await routes.bots_jobs({}, { db, dataDir, log: () => {} });
  assert.deepEqual(
    jobs.map((j) => [j.id, j.name, j.last_status, j.last_run_at, j.catch_up, j.missed_at]),
    [["j1", "Numbers", "ok", 5, false, null]],
  );
});
