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

  const second = { ...SUBSYSTEMS.entities, migrations: SUBSYSTEMS.entities.migrations.slice(0, 2) };
  assert.deepEqual(migrate(db, { ...SUBSYSTEMS, entities: second }), [{ module: "entities", version: 2 }]);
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

test("the build of 5,000 entities leaves other routes free, and the inbox answers its stored suggestions", async (t) => {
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
    const { reply } = await post(server.port, route, { token: server.token, body: JSON.stringify(params) });
    assert.equal(reply.ok, true, `${route}: ${reply.error}`);
    return reply.data;
  };

  // The build runs in a worker: a route asked after it started answers before
  // it ends. How fast each route answers is measured in bench/scale_bench.js.
  const order = [];
  const building = call("entities_build", { force: false }).then(() => order.push("build"));
  await call("entity_types").then(() => order.push("entity_types"));
  await building;
  assert.deepEqual(order, ["entity_types", "build"]);
  const inbox = await call("inbox_list");
  assert.ok(inbox.approvals.some((item) => item.kind === "merge" && item.payload.reason === "similar spelling"));
});
