// The models saved through local_models_set are the ones the note routes
// use, through our real server and a fake Ollama.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { post, startServer, tempFolder } from "../helpers.js";
import { fakeOllama } from "./fakes.js";

test("note suggestions and search by meaning use the saved models", async (t) => {
  const ollama = await fakeOllama(t, { reply: "Cat care" });
  // The vault lies in the home folder, where the path scope admits it.
  const home = tempFolder();
  const server = await startServer({ home: path.join(home, ".tavro"), env: { HOME: home } });
  t.after(async () => {
    await server.stop();
    fs.rmSync(home, { recursive: true, force: true });
  });
  const call = async (route, params) => (await post(server.port, route, { token: server.token, body: JSON.stringify(params) })).reply;

  const none = await call("note_enhance", { text: "Our cat sleeps.", kind: "title" });
  assert.equal(none.data.available, false);

  assert.equal((await call("ollama_set_host", { host: ollama.url })).data.running, true);
  const saved = await call("local_models_set", { settings: { chatModel: "llama3.2:3b", embedModel: "nomic-embed-text" } });
  assert.equal(saved.data.effective.chatProvider, "ollama");

  const title = await call("note_enhance", { text: "Our cat sleeps.", kind: "title" });
  assert.deepEqual(title.data, { available: true, kind: "title", model: "llama3.2:3b", title: "Cat care" });
  const chat = ollama.requests.find((r) => r.url === "/api/chat");
  assert.equal(chat.body.model, "llama3.2:3b");

  const vault = path.join(home, "vault");
  fs.mkdirSync(vault);
  fs.writeFileSync(path.join(vault, "pets.md"), "# Pets\nOur cat sleeps all day.");
  fs.writeFileSync(path.join(vault, "work.md"), "# Work\nQuarterly report.");
  const found = await call("search_semantic", { root: vault, q: "kitten", limit: 5 });
  assert.equal(found.data.semantic, true);
  assert.equal(found.data.model, "nomic-embed-text");
  assert.equal(found.data.results[0].title, "Pets");
  assert.ok(ollama.requests.some((r) => r.url === "/api/embed" && r.body.model === "nomic-embed-text"));

  const status = await call("status", {});
  assert.deepEqual(status.data.ollama.chatModel, "llama3.2:3b");
  assert.deepEqual(status.data.ollama.embedModel, "nomic-embed-text");
});
