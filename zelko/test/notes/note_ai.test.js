import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../notes/note_ai.js";
import { NO_MODEL_TEXT } from "../../models/config.js";
import { startFakeModel } from "../fake_model_server.js";
import { memoryKeyring } from "../models/fakes.js";
import { scratchFolder } from "../scratch.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

function setup(t, settings) {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  fs.mkdirSync(dataDir);
  if (settings) fs.writeFileSync(path.join(dataDir, "local-models.json"), JSON.stringify(settings));
  return { home, dataDir, keyring: memoryKeyring() };
}

test("with no model set up both routes say so in their own shape", async (t) => {
  for (const settings of [undefined, { chatProvider: "auto", chatModel: null }, { aiMode: "cloud", cloudModel: "m" }]) {
    const context = setup(t, settings);
    assert.deepEqual(await routes.note_enhance({ text: "t", kind: "title" }, context), {
      available: false,
      kind: "title",
      error: NO_MODEL_TEXT,
    });
    assert.deepEqual(await routes.ask({ question: "what?" }, context), {
      empty: true,
      answer: NO_MODEL_TEXT,
      sources: [],
      unavailable: true,
    });
  }
});

test("suggestions come from the configured model through each provider's API", async (t) => {
  const model = await startFakeModel({ reply: "#Planning, roadmap\n- Q3 goals, planning" });
  t.after(model.close);
  const cases = [
    [{ chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url }, "/api/chat", undefined],
    [{ chatProvider: "lmstudio", chatModel: "qwen", lmstudioHost: model.url }, "/v1/chat/completions", undefined],
    [{ aiMode: "cloud", cloudProvider: "openrouter", cloudModel: "ds", openrouterKey: "sk-1" }, "/or/chat/completions", "Bearer sk-1"],
    [{ aiMode: "cloud", cloudProvider: "anthropic", cloudModel: "c", anthropicKey: "ak" }, "/an/messages", undefined],
  ];
  const endpoints = { openrouter: { baseUrl: `${model.url}/or` }, anthropic: { baseUrl: `${model.url}/an` } };
  for (const [settings, url, authorization] of cases) {
    const answer = await routes.note_enhance({ text: "We plan Q3.", kind: "tags" }, { ...setup(t, settings), endpoints });
    assert.deepEqual(answer.tags, ["planning", "roadmap", "q3 goals"], url);
    assert.equal(answer.available, true);
    const request = model.requests.at(-1);
    assert.equal(request.url, url);
    assert.equal(request.headers.authorization, authorization);
    assert.match(JSON.stringify(request.body), /We plan Q3\./);
  }
  assert.equal(model.requests.at(-1).headers["x-api-key"], "ak");
});

test("a question is answered from the notes that match it, which are its sources", async (t) => {
  const model = await startFakeModel({ reply: "The launch is in May [1]." });
  t.after(model.close);
  const context = setup(t, { chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url });
  const root = path.join(context.home, "notes");
  fs.mkdirSync(root);
  fs.writeFileSync(path.join(root, "launch.md"), "# Launch plan\n\nThe launch happens in May.");
  fs.writeFileSync(path.join(root, "cats.md"), "# Cats\n\nNothing about it here.");

  const answer = await routes.ask({ question: "When is the launch?", root }, context);
  assert.deepEqual(answer, {
    empty: false,
    answer: "The launch is in May [1].",
    sources: [{ path: path.join(root, "launch.md"), title: "Launch plan" }],
    model: "llama3",
  });
  assert.match(model.requests[0].body.messages[1].content, /The launch happens in May\./);
  assert.doesNotMatch(model.requests[0].body.messages[1].content, /Cats/);

  const none = await routes.ask({ question: "zebras?", root }, context);
  assert.equal(none.empty, true);
  assert.equal(model.requests.length, 1);
  await assert.rejects(routes.ask({ question: "launch", root: "/etc" }, context), /outside your home folder/);
});

test("a question without a root reads only the confirmed memory scope, never hidden notes", async (t) => {
  const model = await startFakeModel({ reply: "From the scope [1]." });
  t.after(model.close);
  const context = setup(t, { chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url });
  const scoped = path.join(context.home, "Notes");
  fs.mkdirSync(path.join(context.home, "Private"));
  fs.mkdirSync(scoped);
  fs.writeFileSync(path.join(context.home, "Private", "diary.md"), "# Diary\n\nThe launch secret.");
  fs.writeFileSync(path.join(scoped, "launch.md"), "# Launch\n\nThe launch is in May.");
  fs.writeFileSync(path.join(scoped, "hidden.md"), "# Hidden\n\nThe launch code.");
  fs.writeFileSync(path.join(context.dataDir, "ignore.json"), JSON.stringify({ files: [path.join(scoped, "hidden.md")] }));

  assert.equal((await routes.ask({ question: "launch?" }, context)).empty, true, "nothing before the scope is confirmed");
  fs.writeFileSync(path.join(context.dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [scoped] }));
  const answer = await routes.ask({ question: "launch?" }, context);
  assert.deepEqual(answer.sources, [{ path: path.join(scoped, "launch.md"), title: "Launch" }]);
  const sent = model.requests.filter((r) => r.url === "/api/chat").map((r) => r.body.messages[1].content).join("\n");
  assert.doesNotMatch(sent, /secret|code/);
});

test("a failing model becomes the route's error", async (t) => {
  const model = await startFakeModel({ status: 503 });
  t.after(model.close);
  const context = setup(t, { chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url });
  await assert.rejects(routes.note_enhance({ text: "x", kind: "summary" }, context), /ollama model failed: model overloaded/);
  const down = setup(t, { chatModel: "llama3", ollamaHost: "http://127.0.0.1:9" });
  await assert.rejects(routes.note_enhance({ text: "x", kind: "title" }, down), /could not be reached/);
});
