import assert from "node:assert/strict";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../../bots/models/model_finder_pull.js";
import { updateModelSettings } from "../../../models/store.js";
import { checkedRoutes, eventually } from "../../helpers.js";
import { fakeOllama, modelsContext, PULL_LINES, scriptedPull, startFakeServer } from "../../models/fakes.js";

const routes = checkedRoutes(uncheckedRoutes);

const TAG = "hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M";

async function withOllama(t, pull) {
  const ollama = await fakeOllama(t, { pull });
  const context = modelsContext(t);
  await updateModelSettings(context, { ollamaHost: ollama.url });
  return { ollama, context };
}

const status = (context) => routes.bots_hf_pull_status({}, context);

// Lets the next line through and waits until the status shows `state`.
async function step(context, pull, state) {
  await eventually(() => pull.gates.length > 0);
  pull.next();
  assert.ok(await eventually(async () => (await status(context)).state === state), state);
  return status(context);
}

test("a pull reports Ollama's streamed progress until it is done", async (t) => {
  const pull = scriptedPull(PULL_LINES);
  const { ollama, context } = await withOllama(t, pull.handler);

  assert.deepEqual(await routes.bots_hf_pull_start({ tag: TAG }, context), {
    tag: TAG, state: "checking", percent: 0, completed: 0, total: 0,
  });
  await step(context, pull, "checking");
  assert.deepEqual(await step(context, pull, "downloading"), { tag: TAG, state: "downloading", percent: 25, completed: 250, total: 1000 });
  await step(context, pull, "downloading");
  assert.ok(await eventually(async () => (await status(context)).percent === 62));
  await step(context, pull, "downloading");
  assert.deepEqual(await step(context, pull, "done"), { tag: TAG, state: "done", percent: 100, completed: 2000, total: 2000 });
  assert.deepEqual(ollama.requests.find((r) => r.url === "/api/pull").body, { model: TAG, stream: true });
});

test("a failed pull ends in error with Ollama's reason", async (t) => {
  const manifestMissing = { error: "pull model manifest: file does not exist" };
  const cases = [
    ["an error line", scriptedPull([{ status: "pulling manifest" }, manifestMissing]), "The download failed: pull model manifest: file does not exist"],
    ["a refused request", { handler: () => ({ status: 500, body: manifestMissing }) }, "The download failed: pull model manifest: file does not exist"],
    ["a stream that stops", scriptedPull([{ status: "pulling aa", digest: "sha256:aa", total: 1000, completed: 10 }]), "The download ended early."],
    ["an unreadable line", { handler: (_request, res) => void res.end("not json\n") }, "Ollama sent progress it could not read."],
  ];
  for (const [name, pull, error] of cases) {
    const { context } = await withOllama(t, pull.handler);
    await routes.bots_hf_pull_start({ tag: TAG }, context);
    const ended = await eventually(async () => {
      pull.next?.();
      return (await status(context)).state === "error";
    });
    assert.ok(ended, name);
    assert.equal((await status(context)).error, error, name);
  }
});

test("a cancel aborts the stream, and a new download may start", async (t) => {
  const pull = scriptedPull(PULL_LINES);
  const { context } = await withOllama(t, pull.handler);
  await routes.bots_hf_pull_start({ tag: TAG }, context);
  await step(context, pull, "checking");
  await step(context, pull, "downloading");

  const cancelled = await routes.bots_hf_pull_cancel({}, context);
  assert.deepEqual(cancelled, { tag: TAG, state: "cancelled", percent: 25, completed: 250, total: 1000 });
  assert.ok(await eventually(() => pull.closed()), "the pull's connection is closed");
  pull.next();
  assert.deepEqual(await status(context), cancelled);
  assert.deepEqual(await routes.bots_hf_pull_cancel({}, context), cancelled);
  const again = await routes.bots_hf_pull_start({ tag: "hf.co/Qwen/Qwen3-8B-GGUF:Q8_0" }, context);
  assert.equal(again.state, "checking");
});

test("one download at a time: the same size again answers it, another is refused", async (t) => {
  const pull = scriptedPull(PULL_LINES);
  const { ollama, context } = await withOllama(t, pull.handler);
  const [first, twin] = await Promise.all([
    routes.bots_hf_pull_start({ tag: TAG }, context),
    routes.bots_hf_pull_start({ tag: TAG }, context),
  ]);
  assert.deepEqual([first.state, twin.state], ["checking", "checking"]);
  await assert.rejects(routes.bots_hf_pull_start({ tag: "hf.co/Qwen/Qwen3-8B-GGUF:Q8_0" }, context), {
    message: "Another model is downloading. Wait for it to finish or cancel it.",
  });
  await eventually(() => pull.gates.length > 0);
  assert.equal(ollama.requests.filter((r) => r.url === "/api/pull").length, 1);
});

test("without Ollama answering the pull says whether it is installed", async (t) => {
  const context = modelsContext(t);
  await updateModelSettings(context, { ollamaHost: "http://127.0.0.1:9" });
  assert.deepEqual(await routes.bots_hf_pull_start({ tag: TAG }, context), {
    tag: TAG, state: "no_ollama", percent: 0, completed: 0, total: 0, installed: false,
  });
  context.programs.find = (name) => (name === "ollama" ? "/usr/bin/ollama" : null);
  const stopped = await routes.bots_hf_pull_start({ tag: TAG }, context);
  assert.deepEqual([stopped.state, stopped.installed], ["no_ollama", true]);
  assert.deepEqual(await status(context), stopped);
});

test("a tag that is not a hub model size reaches no Ollama", async (t) => {
  const ollama = await startFakeServer(t, {});
  const context = modelsContext(t);
  await updateModelSettings(context, { ollamaHost: ollama.url });
  for (const tag of ["llama3.2:3b", "hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M --insecure", "hf.co/evil.example/../x:Q4_0"])
    await assert.rejects(routes.bots_hf_pull_start({ tag }, context), {
      message: "That is not a Hugging Face model size this finder can download.",
    });
  await assert.rejects(routes.bots_hf_pull_start({}, context), { message: "bad_request: tag is required" });
  assert.deepEqual(ollama.requests, []);
  assert.equal((await status(context)).tag, null);
});
