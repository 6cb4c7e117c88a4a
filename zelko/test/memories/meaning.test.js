import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import Database from "better-sqlite3";
import { migrate } from "../../core/migrate.js";
import { migrations } from "../../models/migrations.js";
import { fakeOllama, toyEmbedding } from "../models/fakes.js";
import { memoryHome, write } from "./helpers.js";

// A vault of three notes and an Ollama that holds only an embedding model (or
// none), so the plain extractor reads the notes and the fake embeds them.
async function embeddedHome(t, { embed = true } = {}) {
  const ollama = await fakeOllama(t, { models: embed ? ["nomic-embed-text:latest"] : [] });
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.dataDir, "local-models.json"), JSON.stringify({ ollamaHost: ollama.url, embedModel: embed ? "nomic-embed-text" : null }));
  write(path.join(m.vault, "pets.md"), "Our cat sleeps on the sofa all afternoon.");
  write(path.join(m.vault, "cat2.md"), "The kitten naps in the sun every day.");
  write(path.join(m.vault, "work.md"), "The quarterly report goes out on Fridays.");
  await m.build(m.vault);
  return { m, ollama };
}

const texts = (answer) => answer.memories.map((memory) => memory.text);

test("memories are embedded as they are made, and a search ranks them by meaning", async (t) => {
  const { m } = await embeddedHome(t);
  const stored = m.context.db.prepare("SELECT m.text, e.vector FROM memory_embeddings e JOIN memories m ON m.id = e.memory_id ORDER BY m.id").all();
  assert.equal(stored.length, 3);
  for (const row of stored) assert.deepEqual(JSON.parse(row.vector), toyEmbedding(row.text));

  const found = await m.call("memories_list", { q: "feline kitten" });
  assert.equal(found.semantic, true);
  assert.equal(found.model, "nomic-embed-text");
  assert.deepEqual(texts(found).sort(), ["Our cat sleeps on the sofa all afternoon.", "The kitten naps in the sun every day."]);
  assert.ok(found.memories.every((memory) => memory.score > 0.9));
});

test("a reworded memory is embedded again for its new wording", async (t) => {
  const { m } = await embeddedHome(t);
  const cat = m.call("memories_list", {}).memories.find((memory) => memory.text.startsWith("Our cat"));
  await m.call("forget_apply", { topic: "edit", mode: "update", memories: [{ id: cat.id, action: "update", newFact: "The work laptop stays in the office." }], files: [] });
  assert.deepEqual(texts(await m.call("memories_list", { q: "work" })).sort(),
    ["The quarterly report goes out on Fridays.", "The work laptop stays in the office."]);
});

test("duplicates are found by embedding where a model is set up, and by words, said so, where not", async (t) => {
  const { m } = await embeddedHome(t);
  const byMeaning = await m.call("memories_find_duplicates", { threshold: 0.95 });
  assert.deepEqual([byMeaning.by, byMeaning.scanned, byMeaning.withoutEmbeddings], ["embeddings", 3, 0]);
  assert.deepEqual(byMeaning.clusters.map((group) => group.map((memory) => memory.text).sort()),
    [["Our cat sleeps on the sofa all afternoon.", "The kitten naps in the sun every day."]]);

  const plain = (await embeddedHome(t, { embed: false })).m;
  const byWords = await plain.call("memories_find_duplicates", { threshold: 0.95 });
  assert.deepEqual([byWords.by, byWords.scanned, byWords.withoutEmbeddings, byWords.clusters], ["words", 3, 3, []]);
  const searched = await plain.call("memories_list", { q: "kitten" });
  assert.deepEqual([searched.semantic, texts(searched)], [false, ["The kitten naps in the sun every day."]]);
});

test("a search whose embedding model stopped answering falls back to words and says why", async (t) => {
  const { m, ollama } = await embeddedHome(t);
  await ollama.close();
  const found = await m.call("memories_list", { q: "kitten" });
  assert.equal(found.semantic, false);
  assert.match(found.embedError, /could not be reached/);
  assert.deepEqual(texts(found), ["The kitten naps in the sun every day."]);
});

test("the wording step keeps every stored vector and ties each to its memory's present wording", () => {
  const db = new Database(":memory:");
  db.exec("CREATE TABLE memories (id INTEGER PRIMARY KEY, text TEXT)");
  db.exec("CREATE TABLE schema_migrations (module TEXT, version INTEGER, applied_at INTEGER, PRIMARY KEY (module, version))");
  migrations[0].up(db);
  db.prepare("INSERT INTO schema_migrations VALUES ('models', 1, 0)").run();
  db.prepare("INSERT INTO memories VALUES (1, 'likes tea'), (2, 'walks at dawn')").run();
  db.prepare("INSERT INTO memory_embeddings (memory_id, model, vector) VALUES (1, 'a', '[1]'), (1, 'b', '[2]'), (2, 'a', '[3]'), (7, 'a', '[4]')").run();

  assert.deepEqual(migrate(db, { models: { migrations } }), [{ module: "models", version: 2 }]);
  assert.deepEqual(db.prepare("SELECT memory_id, model, vector, text FROM memory_embeddings ORDER BY memory_id, model").all(), [
    { memory_id: 1, model: "a", vector: "[1]", text: "likes tea" },
    { memory_id: 1, model: "b", vector: "[2]", text: "likes tea" },
    { memory_id: 2, model: "a", vector: "[3]", text: "walks at dawn" },
    { memory_id: 7, model: "a", vector: "[4]", text: null },
  ]);
});
