import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../../core/db.js";
import { migrate } from "../../../core/migrate.js";
import { routes as served } from "../../../bots/index.js";
import { OVERVIEW_NEWEST } from "../../../bots/threads/views.js";
import { SUBSYSTEMS } from "../../../subsystems.js";
import { checkedRoutes } from "../../helpers.js";
import { scratchFolder } from "../../scratch.js";

const routes = checkedRoutes(served);
const TABLES = ["bots", "bot_runs", "bot_messages", "bot_approvals", "bot_thread_marks"];

// A database brought only as far as the bots' first `steps` migrations (all when null).
function databaseAt(t, steps = null) {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const bots = steps === null ? SUBSYSTEMS.bots : { ...SUBSYSTEMS.bots, migrations: SUBSYSTEMS.bots.migrations.slice(0, steps) };
  migrate(db, { ...SUBSYSTEMS, bots });
  return { db, context: { db, dataDir, log: () => {} } };
}

function addBot(db, id, dataDir = "/nowhere") {
  db.prepare("INSERT INTO bots (id, name, folder, created_at, updated_at) VALUES (?, ?, ?, 1, 1)").run(id, id, path.join(dataDir, id));
}

// A thread of `runs` runs, each an ask and a reply, the first asked at `at`;
// `status` is that of its last run and `title` the one its first reply was given.
function addThread(db, bot, thread, at, { runs = 1, status = "done", title = null } = {}) {
  const message = db.prepare("INSERT INTO bot_messages (bot_id, role, text, run_id, data, created_at) VALUES (?, ?, ?, ?, ?, ?)");
  const run = db.prepare(
    "INSERT INTO bot_runs (id, bot_id, thread, status, ask_message_id, reply_message_id, queued_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
  );
  const ids = [];
  for (let i = 0; i < runs; i++) {
    const id = i === 0 ? thread : `${thread}-${i}`;
    const when = at + i * 10;
    const ask = message.run(bot, "user", `Ask ${i} of ${thread}`, id, "{}", when).lastInsertRowid;
    const data = i === 0 && title ? JSON.stringify({ title }) : "{}";
    const reply = message.run(bot, "bot", `Reply ${i}`, id, data, when + 1).lastInsertRowid;
    run.run(id, bot, thread, i === runs - 1 ? status : "done", ask, reply, when);
    ids.push(id);
  }
  return ids;
}

function mark(db, bot, run, map, value, stamp) {
  db.prepare("INSERT INTO bot_thread_marks (bot_id, run_id, map, value, stamp) VALUES (?, ?, ?, ?, ?)").run(
    bot, run, map, JSON.stringify(value), stamp,
  );
}

function waitOn(db, bot, run) {
  db.prepare(
    "INSERT INTO bot_approvals (id, bot_id, run_id, tool, card, status, created_at) VALUES (?, ?, ?, 'write_file', '{}', 'pending', 1)",
  ).run(`a-${run}`, bot, run);
}

const counts = (db) => TABLES.map((table) => db.prepare(`SELECT count(*) FROM ${table}`).pluck().get());

test("threads of the schema before the overview's indexes keep every row and read the same", async (t) => {
  const { db, context } = databaseAt(t, 10);
  // The engine ends what an earlier start left working when it first meets
  // the database: it meets it before the threads are made.
  await routes.bots_list({}, context);
  addBot(db, "b1");
  addBot(db, "b2");
  addThread(db, "b1", "t-plain", 1000, { title: "Given title" });
  const long = addThread(db, "b1", "t-long", 2000, { runs: 3, status: "error" });
  addThread(db, "b1", "t-wait", 3000, { status: "live" });
  waitOn(db, "b1", "t-wait");
  addThread(db, "b2", "t-other", 4000, { status: "queued" });
  mark(db, "b1", long[1], "names", "Renamed", 50);
  mark(db, "b1", long[2], "unread", true, 60);
  mark(db, "b1", "t-plain", "closed", true, 70);
  // A run with no ask of the user is no thread.
  db.prepare("INSERT INTO bot_runs (id, bot_id, thread, status, queued_at) VALUES ('t-empty', 'b2', 't-empty', 'done', 5)").run();
  const before = counts(db);

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "bots", version: 11 }, { module: "bots", version: 12 }]);
  assert.deepEqual(counts(db), before);
  const { bots } = await routes.bots_threads_overview({}, context);
  const brief = (list) => list.map((s) => [s.run, s.runs.length, s.status, s.end, s.unread, s.closed, s.title, s.at]);
  assert.deepEqual(brief(bots.b1), [
    ["t-wait", 1, "needs", null, false, false, "Ask 0 of t-wait", 3001],
    ["t-long", 3, "done", "failed", true, false, "Renamed", 2021],
    ["t-plain", 1, "done", "ok", false, true, "Given title", 1001],
  ]);
  assert.deepEqual(brief(bots.b2), [["t-other", 1, "queued", null, false, false, "Ask 0 of t-other", 4001]]);
});

test("the overview answers the newest threads and every one that works, waits or is unread, and the archive all", async (t) => {
  const { db, context } = databaseAt(t);
  await routes.bots_list({}, context);
  addBot(db, "b1");
  const old = ["old-needs", "old-live", "old-queued", "old-unread", "old-plain", "old-closed"];
  old.forEach((thread, i) => addThread(db, "b1", thread, 100 + i, { status: thread === "old-live" ? "live" : thread === "old-queued" ? "queued" : "done" }));
  waitOn(db, "b1", "old-needs");
  mark(db, "b1", "old-unread", "unread", true, 5);
  mark(db, "b1", "old-closed", "closed", true, 6);
  const newest = Array.from({ length: OVERVIEW_NEWEST + 5 }, (_, i) => `new-${i}`);
  newest.forEach((thread, i) => addThread(db, "b1", thread, 10_000 + i * 100));

  const shown = (await routes.bots_threads_overview({}, context)).bots.b1;
  const expected = [...newest.slice(-OVERVIEW_NEWEST).reverse(), "old-unread", "old-queued", "old-live", "old-needs"];
  assert.deepEqual(shown.map((s) => s.run), expected);
  assert.deepEqual(shown.slice(-4).map((s) => [s.status, s.unread]), [["done", true], ["queued", false], ["live", false], ["needs", false]]);

  const archive = await routes.bots_threads_archive({ id: "b1" }, context);
  assert.equal(archive.threads.length, old.length - 3 + newest.length, "every finished thread, beyond the overview's");
  assert.ok(archive.threads.some((s) => s.run === "old-plain"));
});
