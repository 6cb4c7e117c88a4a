import assert from "node:assert/strict";
import { test } from "node:test";
import { NO_OLLAMA_TEXT, routes as uncheckedRoutes } from "../../models/download.js";
import { routes as uncheckedLocal } from "../../models/local_routes.js";
import { readModelSettings } from "../../models/store.js";
import { checkedRoutes, eventually } from "../helpers.js";
import { fakeOllama, modelsContext, PULL_LINES as LINES, scriptedPull } from "./fakes.js";

const routes = checkedRoutes(uncheckedRoutes);
const local = checkedRoutes(uncheckedLocal);

async function step(context, pull, expected) {
  await eventually(() => pull.gates.length > 0);
  pull.next();
  assert.ok(await eventually(async () => (await routes.brain_download_status({}, context)).state === expected), expected);
  return routes.brain_download_status({}, context);
}

test("a download reports the pull's progress and ends with the model chosen", async (t) => {
  const pull = scriptedPull(LINES);
  const ollama = await fakeOllama(t, { pull: pull.handler });
  const context = modelsContext(t);
  await local.ollama_set_host({ host: ollama.url }, context);

  const started = await routes.brain_download_start({}, context);
  assert.deepEqual([started.state, started.model], ["checking", "llama3.2:3b"]);
  await step(context, pull, "checking");
  const quarter = await step(context, pull, "downloading");
  assert.deepEqual([quarter.percent, quarter.completed, quarter.total], [25, 250, 1000]);
  const layers = await step(context, pull, "downloading");
  assert.ok(await eventually(async () => (await routes.brain_download_status({}, context)).completed === 1250));
  assert.equal((await routes.brain_download_status({}, context)).percent, 62, JSON.stringify(layers));
  assert.equal(context.progress.snapshot().download.total, 2000);
  await step(context, pull, "verifying");
  await step(context, pull, "ready");
  assert.ok(await eventually(async () => (await readModelSettings(context)).chatModel === "llama3.2:3b"));
  assert.deepEqual(ollama.requests.find((r) => r.url === "/api/pull").body, { model: "llama3.2:3b", stream: true });
});

test("a cancel stops the stream and leaves the download idle", async (t) => {
  const pull = scriptedPull(LINES);
  const ollama = await fakeOllama(t, { pull: pull.handler });
  const context = modelsContext(t);
  await local.ollama_set_host({ host: ollama.url }, context);
  await routes.brain_download_start({}, context);
  await step(context, pull, "checking");
  await step(context, pull, "downloading");

  const cancelled = await routes.brain_download_cancel({}, context);
  assert.deepEqual(cancelled, { state: "idle", status: "Cancelled", percent: 0, total: 0, completed: 0 });
  assert.ok(await eventually(() => pull.closed()), "the pull's connection is closed");
  pull.next();
  assert.deepEqual(await routes.brain_download_status({}, context), cancelled);
  assert.equal((await readModelSettings(context)).chatModel, null);
});

test("without Ollama the start says where to get it", async (t) => {
  const context = modelsContext(t);
  await local.ollama_set_host({ host: "http://127.0.0.1:9" }, context);
  assert.deepEqual(await routes.brain_download_start({}, context), {
    state: "no-ollama", status: NO_OLLAMA_TEXT, percent: 0, total: 0, completed: 0, ollamaInstalled: false,
  });
  context.programs.find = () => "/usr/bin/ollama";
  const stopped = await routes.brain_download_start({}, context);
  assert.deepEqual([stopped.state, stopped.ollamaInstalled], ["no-ollama", true]);
});
