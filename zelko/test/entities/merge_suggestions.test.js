import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes as uncheckedRoutes } from "../../entities/index.js";
import { mergeSuggestions, storeMergeSuggestions } from "../../entities/similarity.js";
import { createEntity } from "../../entities/store.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes, post, startServer, tempFolder } from "../helpers.js";
import { scratchFolder } from "../scratch.js";

const routes = checkedRoutes(uncheckedRoutes);

function databaseAt(dataDir, steps = SUBSYSTEMS.entities.migrations.length) {
  const db = openDatabase(dataDir);
  const entities = { ...SUBSYSTEMS.entities, migrations: SUBSYSTEMS.entities.migrations.slice(0, steps) };
  migrate(db, { ...SUBSYSTEMS, entities });
  return db;
}

function freshDatabase(t) {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = databaseAt(dataDir);
  t.after(() => db.close());
  return { db, context: { db, dataDir, log: () => {} } };
}

const add = (db, name, type = "person") => createEntity(db, { name, type, status: "active", origin: "manual", confirmed: 1 });
const pairs = (db) => mergeSuggestions(db).map((s) => `${s.survivorName} + ${s.loserName}: ${s.reason}`).sort();

test("a graph of the first schema keeps every row when the stored suggestions arrive", (t) => {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = databaseAt(dataDir, 1);
  t.after(() => db.close());
  const ada = add(db, "Ada Lovelace");
  const engines = add(db, "Analytical Engines", "company");
  db.prepare("INSERT INTO entity_relations (from_id, to_id, relation, origin) VALUES (?, ?, 'works_at', 'build')").run(ada, engines);
  db.prepare("INSERT INTO entity_memories (entity_id, memory_id) VALUES (?, 7)").run(ada);
  db.prepare("INSERT INTO inbox_settled (id, action, settled_at) VALUES ('merge:1:2', 'dismiss', 1)").run();
  const tables = ["entities", "entity_aliases", "entity_relations", "entity_memories", "inbox_settled"];
  const before = tables.map((table) => db.prepare(`SELECT * FROM ${table} ORDER BY rowid`).all());

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "entities", version: 2 }]);
  assert.deepEqual(tables.map((table) => db.prepare(`SELECT * FROM ${table} ORDER BY rowid`).all()), before);
  const inbox = routes.inbox_list({}, { db, dataDir, log: () => {} });
  assert.deepEqual(inbox.approvals, []);
});

test("the stored suggestions pair names written two ways and drop what the user settled or merged", (t) => {
  const { db, context } = freshDatabase(t);
  for (const name of ["Ada", "Ada Lovelace", "Grace Hopper", "Grace Hoper", "Charles Babbage", "Babbage Charles"]) add(db, name);
  add(db, "Analytical Engines", "company");
  add(db, "Analytical-Engines", "topic");
  add(db, "Ada", "company");
  add(db, "Apollo", "project");
  add(db, "Apolo", "company");

  assert.equal(storeMergeSuggestions(db), 3);
  assert.deepEqual(pairs(db), [
    "Ada Lovelace + Ada: one name starts the other",
    "Analytical Engines + Analytical-Engines: same name",
    "Grace Hopper + Grace Hoper: similar spelling",
  ]);
  const listed = routes.inbox_list({}, context).approvals.map((item) => item.detail).sort();
  assert.deepEqual(listed, ['"Ada Lovelace" and "Ada"', '"Analytical Engines" and "Analytical-Engines"', '"Grace Hopper" and "Grace Hoper"']);

  const grace = routes.inbox_list({}, context).approvals.find((item) => item.detail.startsWith('"Grace'));
  routes.inbox_resolve({ id: grace.id, action: "dismiss", answer: null }, context);
  const engines = routes.inbox_list({}, context).approvals.find((item) => item.detail.startsWith('"Analytical'));
  routes.inbox_resolve({ id: engines.id, action: "approve", answer: null }, context);
  assert.deepEqual(routes.inbox_list({}, context).approvals.map((item) => item.detail), ['"Ada Lovelace" and "Ada"']);
});

test("the inbox of 5,000 entities answers from stored rows within 100 ms, and the build leaves other routes free", async (t) => {
  const home = tempFolder();
  const db = databaseAt(home);
  // Two-word names made of syllables, every fiftieth one misspelt.
  const syllables = ["ka", "lo", "mi", "ren", "sa", "tor", "vel", "dan", "ori", "pex", "qua", "bri", "zen", "fal", "gro", "hil", "jun", "nor", "ux", "wyn"];
  const at = (n) => syllables[n % syllables.length];
  db.transaction(() => {
    for (let i = 0; i < 5000; i += 1) {
      const name = `${at(i)}${at(Math.floor(i / 20))} ${at(Math.floor(i / 400))}${at(i * 7)}a`;
      add(db, i % 50 === 0 ? `${name}h` : name, i % 2 === 0 ? "project" : "product");
    }
  })();
  db.close();
  const server = await startServer({ home });
  t.after(() => server.stop());
  const call = async (route, params = {}) => {
    const started = performance.now();
    const { reply } = await post(server.port, route, { token: server.token, body: JSON.stringify(params) });
    assert.equal(reply.ok, true, `${route}: ${reply.error}`);
    return { data: reply.data, ms: performance.now() - started };
  };

  const building = call("entities_build", { force: false });
  const during = await call("entity_types");
  assert.ok(during.ms < 2000, `another route answered in ${during.ms} ms while the build ran`);
  await building;
  // The quickest of three calls, so that a busy machine's pause is not taken for the route's own time.
  const calls = [];
  for (let i = 0; i < 3; i += 1) calls.push(await call("inbox_list"));
  const ms = Math.min(...calls.map((c) => c.ms));
  assert.ok(ms < 100, `inbox_list took ${ms} ms`);
  assert.ok(calls[0].data.approvals.some((item) => item.kind === "merge" && item.payload.reason === "similar spelling"));
});
