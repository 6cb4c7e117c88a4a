import assert from "node:assert/strict";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../models/reembed.js";
import { routes as uncheckedLocal } from "../../models/local_routes.js";
import { checkedRoutes, eventually } from "../helpers.js";
import { fakeOllama, modelsContext, toyEmbedding } from "./fakes.js";

const routes = checkedRoutes(uncheckedRoutes);
const local = checkedRoutes(uncheckedLocal);

function storeNotesAndMemories(db) {
  const note = db.prepare(
    "INSERT INTO notes (root, path, rel, title, tags, text, size, mtime) VALUES (?, ?, ?, ?, '', ?, 1, ?)",
  );
  note.run("/h", "/h/cats.md", "cats.md", "Cats", "Our cat sleeps.", 10);
  note.run("/h/sub", "/h/cats.md", "cats.md", "Cats", "Our cat sleeps.", 10);
  note.run("/h", "/h/work.md", "work.md", "Work", "The report.", 11);
  const memory = db.prepare("INSERT INTO memories (text, created_at) VALUES (?, 0)");
  memory.run("The user has a kitten.");
}

test("before any run the status is idle and counts nothing", (t) => {
  assert.deepEqual(routes.reembed_status({}, modelsContext(t)), { running: false, total: 0, done: 0 });
});

test("a run embeds every stored note once and every memory with the model in force", async (t) => {
  const ollama = await fakeOllama(t);
  const context = modelsContext(t);
  storeNotesAndMemories(context.db);
  assert.deepEqual(await routes.reembed_status({}, context), { running: false, total: 0, done: 0 }, "before any run");
  assert.deepEqual(await routes.reembed_start({}, context), {
    running: false, total: 0, done: 0, error: "No embedding model is set up. Choose one in the AI engine settings.",
  });

  await local.ollama_set_host({ host: ollama.url }, context);
  await local.local_models_set({ settings: { embedModel: "nomic-embed-text" } }, context);
  assert.ok(await eventually(async () => (await routes.reembed_status({}, context)).running === false));
  const status = await routes.reembed_status({}, context);
  assert.deepEqual(status, {
    running: false, total: 3, done: 3, model: "nomic-embed-text",
    notes: { total: 2, done: 2 }, memories: { total: 1, done: 1 },
  });
  const notes = context.db.prepare("SELECT path, model, vector FROM note_embeddings ORDER BY path").all();
  assert.deepEqual(notes.map((n) => [n.path, n.model]), [["/h/cats.md", "nomic-embed-text"], ["/h/work.md", "nomic-embed-text"]]);
  assert.deepEqual(JSON.parse(notes[0].vector), toyEmbedding("Cats\nOur cat sleeps."));
  const memory = context.db.prepare("SELECT model, vector FROM memory_embeddings").get();
  assert.deepEqual([memory.model, JSON.parse(memory.vector)], ["nomic-embed-text", toyEmbedding("The user has a kitten.")]);

  await ollama.close();
  await routes.reembed_start({}, context);
  assert.ok(await eventually(async () => (await routes.reembed_status({}, context)).running === false));
  assert.match((await routes.reembed_status({}, context)).error, /could not be reached/);
});
