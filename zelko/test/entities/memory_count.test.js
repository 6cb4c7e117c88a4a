import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes as uncheckedRoutes } from "../../entities/index.js";
import { attachMemory, createEntity, linkMemory } from "../../entities/store.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes } from "../helpers.js";
import { scratchFolder } from "../scratch.js";

const routes = checkedRoutes(uncheckedRoutes);

function database(t, entitySteps = SUBSYSTEMS.entities.migrations.length) {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const entities = { ...SUBSYSTEMS.entities, migrations: SUBSYSTEMS.entities.migrations.slice(0, entitySteps) };
  migrate(db, { ...SUBSYSTEMS, entities });
  return { db, context: { db, dataDir, log: () => {} } };
}

const addMemory = (db, text, status = "active") => Number(db.prepare(
  "INSERT INTO memories (text, source_path, created_at, kind, status) VALUES (?, '/n.md', 1, 'fact', ?)",
).run(text, status).lastInsertRowid);
const add = (db, name) => createEntity(db, { name, type: "person", status: "active", origin: "manual", confirmed: 1 });

// Every entity's kept count beside the count of its links made afresh.
function counts(db) {
  return db.prepare(
    `SELECT e.name, e.memory_count AS kept, (SELECT count(*) FROM entity_memories x JOIN memories m ON m.id = x.memory_id
       AND m.status = 'active' WHERE x.entity_id = e.id AND x.detached = 0) AS counted FROM entities e ORDER BY e.id`,
  ).all();
}
const kept = (db) => Object.fromEntries(counts(db).map((c) => [c.name, c.kept]));

test("an older graph's entities are counted as they are upgraded", (t) => {
  const { db } = database(t, 2);
  const [ada, grace] = [add(db, "Ada"), add(db, "Grace")];
  const [one, two, old] = [addMemory(db, "one"), addMemory(db, "two"), addMemory(db, "old", "superseded")];
  for (const memory of [one, two, old]) linkMemory(db, ada, memory);
  db.prepare("INSERT INTO entity_memories (entity_id, memory_id, detached) VALUES (?, ?, 1)").run(grace, one);
  linkMemory(db, grace, 999);

  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "entities", version: 3 }]);
  assert.deepEqual(kept(db), { Ada: 2, Grace: 0 });
});

test("the count follows every change of a link or a memory", (t) => {
  const { db, context } = database(t);
  const [ada, grace, alan] = [add(db, "Ada"), add(db, "Grace"), add(db, "Alan")];
  const [one, two, three] = [addMemory(db, "one"), addMemory(db, "two"), addMemory(db, "three")];
  const steps = [
    ["links", () => [one, two, three].forEach((m) => linkMemory(db, ada, m)), { Ada: 3, Grace: 0, Alan: 0 }],
    ["a link that is there already", () => linkMemory(db, ada, one), { Ada: 3, Grace: 0, Alan: 0 }],
    ["a link to a memory not yet written", () => linkMemory(db, grace, three + 1), { Ada: 3, Grace: 0, Alan: 0 }],
    ["the memory written", () => addMemory(db, "four"), { Ada: 3, Grace: 1, Alan: 0 }],
    ["unlinked by the user", () => routes.entity_detach({ key: "ada", memoryId: two }, context), { Ada: 2, Grace: 1, Alan: 0 }],
    ["unlinked twice", () => routes.entity_detach({ key: "ada", memoryId: two }, context), { Ada: 2, Grace: 1, Alan: 0 }],
    ["linked again", () => attachMemory(db, ada, two), { Ada: 3, Grace: 1, Alan: 0 }],
    ["superseded", () => db.prepare("UPDATE memories SET status = 'superseded' WHERE id = ?").run(one), { Ada: 2, Grace: 1, Alan: 0 }],
    ["status written again", () => db.prepare("UPDATE memories SET status = 'superseded' WHERE id = ?").run(one), { Ada: 2, Grace: 1, Alan: 0 }],
    ["a link to the superseded one", () => linkMemory(db, alan, one), { Ada: 2, Grace: 1, Alan: 0 }],
    ["active again", () => db.prepare("UPDATE memories SET status = 'active' WHERE id = ?").run(one), { Ada: 3, Grace: 1, Alan: 1 }],
    ["a memory deleted", () => db.prepare("DELETE FROM memories WHERE id = ?").run(three), { Ada: 2, Grace: 1, Alan: 1 }],
    ["its dangling link deleted", () => db.prepare("DELETE FROM entity_memories WHERE memory_id = ?").run(three), { Ada: 2, Grace: 1, Alan: 1 }],
    ["merged, a memory both share", () => routes.entity_merge({ survivorKey: "alan", loserKey: "ada", keepName: "" }, context), { Grace: 1, Alan: 2 }],
  ];
  for (const [what, change, expected] of steps) {
    change();
    assert.deepEqual(kept(db), expected, what);
    for (const c of counts(db)) assert.equal(c.kept, c.counted, `${what}: ${c.name}`);
  }
});
