import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import Database from "better-sqlite3";
import { routes as entityRoutes } from "../../entities/index.js";
import { migrate } from "../../core/migrate.js";
import { matchDrawn } from "../../memories/decisions.js";
import { memoryWriter } from "../../memories/store.js";
import { migrations } from "../../memories/migrations.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { memoryHome, write } from "./helpers.js";
import { buildRunner } from "../../memories/build_runner.js";
import { PLAIN_RULES } from "../../memories/plain_extractor.js";
import { getSetting, setSetting } from "../../core/settings.js";

// Rewrites a note so that its size or time surely differs from the last build's.
function change(file, lines) {
  write(file, lines.join("\n"));
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(file, later, later);
}

async function rebuild(m) {
  await m.build(m.vault);
}

function memoriesOf(m) {
  return m.call("memories_list", { status: "all", limit: 100 }).memories;
}

test("what the user edited, forgot and unlinked outlives a change of the note and its rebuild", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const note = path.join(m.vault, "plans.md");
  const lines = [
    "# Plans", "",
    "- Ada Lovelace leads the [[Atlas]] launch this year.",
    "- The office moves to Lisbon next spring.",
    "- The door code for the shed is 4417 now.",
    "- Charles prefers tea over coffee always.",
  ];
  change(note, lines);
  await rebuild(m);
  const before = new Map(memoriesOf(m).map((mem) => [mem.text, mem.id]));
  const lead = before.get("Ada Lovelace leads the Atlas launch this year.");
  const office = before.get("The office moves to Lisbon next spring.");
  const door = before.get("The door code for the shed is 4417 now.");
  const tea = before.get("Charles prefers tea over coffee always.");
  assert.ok(lead && office && door && tea);

  await m.call("forget_apply", { topic: "edit", mode: "update", memories: [{ id: office, action: "update", newFact: "The office moves to Porto in May." }], files: [] });
  await m.call("forget_apply", { topic: "forget", mode: "forget", memories: [{ id: door, action: "delete" }], files: [] });
  const call = (route, params = {}) => entityRoutes[route](params, m.context);
  await call("entities_build", {});
  assert.equal(call("entity_detach", { key: "atlas", memoryId: lead }).ok, true);

  change(note, [
    ...lines.slice(0, 3),
    "- The office moves to Lisbon next spring, we hope.",
    "- The door code for the shed is 4417 now!",
    "- Charles prefers tea over coffee always.",
    "- Grace joins the [[Atlas]] launch team in March.",
  ]);
  await rebuild(m);
  await call("entities_build", { force: true });

  const after = memoriesOf(m);
  const byId = new Map(after.map((mem) => [mem.id, mem]));
  assert.equal(byId.get(lead)?.text, "Ada Lovelace leads the Atlas launch this year.", "an unchanged memory keeps its id");
  assert.equal(byId.get(tea)?.text, "Charles prefers tea over coffee always.");
  assert.equal(byId.get(office)?.text, "The office moves to Porto in May.", "the edit holds and the changed line keeps its row");
  assert.equal(after.some((mem) => mem.text.includes("4417")), false, "a forgotten memory is never learnt again");
  assert.ok(after.some((mem) => mem.text === "Grace joins the Atlas launch team in March."));
  const atlas = call("entity_detail", { key: "atlas" }).entity;
  assert.equal(atlas.memories.some((mem) => mem.id === lead), false, "the unlinked memory stays unlinked");
  assert.ok(atlas.memories.length >= 1);
});

test("a merged duplicate stays superseded when its note is rebuilt, even under a new row", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const b = path.join(m.vault, "b.md");
  write(path.join(m.vault, "a.md"), "The office moves to Lisbon next spring.");
  change(b, ["The office moves to Lisbon next spring."]);
  await rebuild(m);
  const [keep, other] = memoriesOf(m).sort((x, y) => x.id - y.id);
  m.call("memories_merge", { keepId: keep.id, discardIds: [other.id] });
  m.context.db.prepare("UPDATE memories SET drawn_text = 'an older wording of it entirely' WHERE id = ?").run(other.id);
  change(b, ["The office moves to Lisbon next spring.", "", "Another statement holds here too."]);
  await rebuild(m);
  const fromB = memoriesOf(m).filter((mem) => mem.sourcePath === b && mem.text.startsWith("The office"));
  assert.equal(fromB.length, 1);
  assert.notEqual(fromB[0].id, other.id, "a wording that no longer matches takes a fresh row");
  assert.deepEqual([fromB[0].status, fromB[0].supersededBy], ["superseded", keep.id]);
});

test("wordings are paired by sameness first, then by most shared words", () => {
  const cases = [
    [["a b c d", "x y z w"], ["x y z w", "a b c d"], [1, 0]],
    [["the office moves to lisbon next spring"], ["the office moves to lisbon next spring we hope"], [0]],
    [["the office moves to lisbon"], ["charles prefers tea over coffee"], [-1]],
    [["same words here", "same words here"], ["same words here"], [0]],
  ];
  for (const [before, now, expected] of cases) assert.deepEqual(matchDrawn(before, now), expected, JSON.stringify(now));
});

test("the decisions step keeps every memory of the previous schema and gives each its drawn wording", () => {
  const db = new Database(":memory:");
  db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  db.exec("CREATE TABLE schema_migrations (module TEXT, version INTEGER, applied_at INTEGER, PRIMARY KEY (module, version))");
  migrate(db, { core: SUBSYSTEMS.core });
  migrations[0].up(db);
  migrations[1].up(db);
  db.prepare("INSERT INTO schema_migrations VALUES ('memories', 1, 0), ('memories', 2, 0)").run();
  const add = db.prepare("INSERT INTO memories (id, text, source_path, created_at, status, superseded_by) VALUES (?, ?, ?, ?, ?, ?)");
  add.run(3, "likes green tea", "/h/a.md", 5, "active", null);
  add.run(8, "likes green tea too", "/h/b.md", 6, "superseded", 3);
  add.run(9, "a pack's memory", null, 7, "active", null);
  db.prepare("INSERT INTO memory_sources (path, state, memories) VALUES ('/h/a.md', 'done', 1)").run();

  assert.deepEqual(migrate(db, { core: SUBSYSTEMS.core, memories: SUBSYSTEMS.memories }), [
    { module: "memories", version: 3 }, { module: "memories", version: 4 }, { module: "memories", version: 5 },
  ]);
  assert.deepEqual(db.prepare("SELECT id, text, drawn_text, status, superseded_by FROM memories ORDER BY id").all(), [
    { id: 3, text: "likes green tea", drawn_text: "likes green tea", status: "active", superseded_by: null },
    { id: 8, text: "likes green tea too", drawn_text: "likes green tea too", status: "superseded", superseded_by: 3 },
    { id: 9, text: "a pack's memory", drawn_text: null, status: "active", superseded_by: null },
  ]);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memory_sources").get().n, 1);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories_fts WHERE memories_fts MATCH 'green'").get().n, 2);
});

test("notes read under older plain rules are read again once, and the user's decisions about them hold", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  const wholeBuild = async () => {
    buildRunner(m.context).start({ root: null, scan: true, build: true });
    await buildRunner(m.context).finished();
  };
  change(path.join(m.vault, "keys.md"), [
    "按 `Ctrl+P` 选择该别名，然后输入新的名称即可。", "",
    "Press `Ctrl+K` to open the palette of the app.", "",
    "Ada prefers tea over coffee in the morning.",
  ]);
  await wholeBuild();
  const ids = new Map(memoriesOf(m).map((mem) => [mem.text, mem.id]));
  const alias = ids.get("按 Ctrl+P 选择该别名，然后输入新的名称即可。");
  const palette = ids.get("Press Ctrl+K to open the palette of the app.");
  const tea = ids.get("Ada prefers tea over coffee in the morning.");
  assert.ok(alias && palette && tea);
  // What the older rules drew: the inline code cut out of its sentence.
  const older = m.context.db.prepare("UPDATE memories SET text = ?, drawn_text = ? WHERE id = ?");
  older.run("按 选择该别名，然后输入新的名称即可。", "按 选择该别名，然后输入新的名称即可。", alias);
  older.run("Press to open the palette of the app.", "Press to open the palette of the app.", palette);
  setSetting(m.context.db, "plain_memory_rules", 1);
  await m.call("forget_apply", { topic: "edit", mode: "update", memories: [{ id: alias, action: "update", newFact: "Ctrl+P renames an alias." }], files: [] });
  await m.call("forget_apply", { topic: "forget", mode: "forget", memories: [{ id: palette, action: "delete" }], files: [] });

  await wholeBuild();
  const after = new Map(memoriesOf(m).map((mem) => [mem.id, mem.text]));
  assert.deepEqual([...after.entries()].sort((a, b) => a[0] - b[0]), [[alias, "Ctrl+P renames an alias."], [tea, "Ada prefers tea over coffee in the morning."]]);
  assert.equal(getSetting(m.context.db, "plain_memory_rules"), PLAIN_RULES);
  assert.equal(m.context.db.prepare("SELECT drawn_text FROM memories WHERE id = ?").pluck().get(alias), "按 Ctrl+P 选择该别名，然后输入新的名称即可。");
});

test("a rebuilt note keeps its memories' ids, and search finds each by the wording it has now", () => {
  const db = new Database(":memory:");
  migrate(db, SUBSYSTEMS);
  const writer = memoryWriter(db);
  const note = { path: "/h/plans.md", title: "Plans", size: 1, mtime: 1, date: "2024-01-01", dateSource: "modified" };
  const memory = (text) => ({ text, kind: "fact", entities: [], confidence: 0.6, importance: 3 });
  const found = (word) => db.prepare("SELECT rowid FROM memories_fts WHERE memories_fts MATCH ? ORDER BY rowid").pluck().all(word);
  writer.write(note, ["The office moves to Lisbon next spring.", "Charles prefers green tea.", "Ana leads the harbour project."].map(memory), "plain");
  const [office, tea] = db.prepare("SELECT id FROM memories ORDER BY id").pluck().all();
  writer.write(note, ["The office moves to Lisbon next summer.", "Charles prefers green tea.", "Dora joined in May."].map(memory), "plain");
  const rows = db.prepare("SELECT id, text FROM memories ORDER BY id").all();
  assert.deepEqual(rows.slice(0, 2), [
    { id: office, text: "The office moves to Lisbon next summer." },
    { id: tea, text: "Charles prefers green tea." },
  ]);
  assert.equal(rows[2].text, "Dora joined in May.");
  assert.ok(rows[2].id > tea + 1);
  assert.deepEqual([found("summer"), found("spring"), found("tea"), found("harbour"), found("dora")], [[office], [], [tea], [], [rows[2].id]]);
});
