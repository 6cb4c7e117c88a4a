// Own model servers: found on this computer and among the team's servers,
// added by address (with a key when the server asks for one), given a
// memory window; the server routes still serve the bots' MCP servers.
import assert from "node:assert/strict";
import { test } from "node:test";
import { setSetting } from "../../../core/settings.js";
import { cacheTeamRules } from "../../../bots/models/ai_policy.js";
import { LOCAL_SERVERS_SETTING } from "../../../bots/models/own_servers.js";
import { fakeOllama, startFakeServer } from "../../models/fakes.js";
import { aiFixture, NOWHERE } from "../ai_fixture.js";
import { follow } from "../bots_fixture.js";
import { fakeProvider } from "../fake_provider.js";

test("detection lists the servers that answer, with how many models can run bots", async (t) => {
  const ollama = await fakeOllama(t, { models: ["qwen3:8b", "nomic-embed-text:latest"] });
  const vllm = await fakeProvider(t, { models: [{ id: "served-model" }] });
  const fixture = aiFixture(t);
  setSetting(fixture.db, LOCAL_SERVERS_SETTING, [
    { name: "Ollama", address: ollama.url },
    { name: "vLLM", address: vllm.url },
    { name: "Jan", address: NOWHERE },
  ]);
  cacheTeamRules(fixture.db, { team: { id: "t", name: "T" }, admin: false, rules: { servers: ["127.0.0.1:9"] } });

  const { found, allowed } = await fixture.call("bots_servers_detect");
  assert.equal(allowed, true);
  assert.deepEqual(
    found.map((f) => [f.name, f.ok, f.here, f.from_admin, f.models, f.saved]),
    [
      ["Ollama", true, true, false, 1, false],
      ["vLLM", true, true, false, 1, false],
      ["127.0.0.1:9", false, true, true, 0, false],
    ],
  );

  const added = await fixture.call("bots_server_add", { address: ollama.url, key: null });
  assert.equal(added.ok, true);
  const server = added.view.providers.find((p) => p.own);
  assert.deepEqual([server.kind, server.here, server.keyless, server.models.map((m) => m.id)], ["ollama", true, true, ["qwen3:8b"]]);
  assert.equal((await fixture.call("bots_servers_detect")).found[0].saved, true);
});

test("a server that asks for a key answers needs_key, and is added once the key is given", async (t) => {
  const KEY = "office-key-778899";
  const guarded = await fakeProvider(t, { key: KEY, models: [{ id: "office-model" }] });
  const fixture = aiFixture(t);
  const address = guarded.url.replace("http://", "");

  const first = await fixture.call("bots_server_add", { address, key: null });
  assert.deepEqual([first.ok, first.needs_key], [false, true]);
  const unreachable = await fixture.call("bots_server_add", { address: NOWHERE, key: null });
  assert.deepEqual([unreachable.ok, unreachable.needs_key ?? false], [false, false]);

  const added = await fixture.call("bots_server_add", { address, key: KEY });
  assert.equal(added.ok, true);
  const server = added.view.providers.find((p) => p.own);
  assert.deepEqual([server.keyless, added.view.keys[server.id].saved], [false, true]);
  assert.ok(!JSON.stringify(added).includes(KEY));

  await fixture.call("bots_model_set", { preset: server.id, region: "own" });
  const tested = await fixture.call("bots_model_test");
  assert.equal(tested.verdict, "ready");

  const windowed = await fixture.call("bots_server_set", { id: server.id, window: 32768 });
  assert.equal(windowed.view.providers.find((p) => p.id === server.id).window, 32768);
  await assert.rejects(fixture.call("bots_server_set", { id: server.id, window: 1000 }), /window must be one of/);
  const refreshed = await fixture.call("bots_server_refresh", { id: server.id });
  assert.deepEqual(refreshed.view.providers.find((p) => p.id === server.id).models.map((m) => m.id), ["office-model"]);
});

test("the server routes named by name still serve the bots' MCP servers", async (t) => {
  const fixture = aiFixture(t);
  await assert.rejects(fixture.call("bots_server_add", { name: "Bad Name!", command: "x" }), /server_name_invalid/);
  assert.deepEqual(await fixture.call("bots_server_remove", { name: "none" }), { removed: false });
  await assert.rejects(fixture.call("bots_server_remove", { id: "own-missing" }), /server_not_found/);
});

test("an admin who forbids own servers leaves nothing to find or add", async (t) => {
  const fixture = aiFixture(t);
  cacheTeamRules(fixture.db, { team: { id: "t", name: "T" }, admin: false, rules: { allow_own_servers: false } });
  assert.deepEqual(await fixture.call("bots_servers_detect"), { found: [], allowed: false });
  const refused = await fixture.call("bots_server_add", { address: "127.0.0.1:11434", key: null });
  assert.equal(refused.ok, false);
});

test("a local Ollama model is warmed up when the bot uses it", async (t) => {
  const warmed = [];
  const ollama = await startFakeServer(t, {
    "GET /api/tags": () => ({ models: [{ name: "qwen3:8b" }] }),
    "POST /api/generate": ({ body }) => (warmed.push(body), { done: true }),
  });
  const fixture = aiFixture(t);
  await fixture.call("bots_ensure_standard");
  const added = await fixture.call("bots_server_add", { address: ollama.url, key: null });
  await fixture.call("bots_model_set", { preset: added.view.providers.find((p) => p.own).id, region: "own" });
  assert.deepEqual(await fixture.call("bots_prewarm", { id: "standard" }), { ok: true, warmed: true });
  assert.deepEqual(warmed, [{ model: "qwen3:8b", keep_alive: "10m" }]);
});

test("the Think switch is offered for an Ollama model and reaches the bot's run", async (t) => {
  const chats = [];
  const ollama = await startFakeServer(t, {
    "GET /api/tags": () => ({ models: [{ name: "qwen3:8b" }] }),
    "POST /api/chat": ({ body }, res) => {
      chats.push(body);
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      res.end(`${JSON.stringify({ message: { role: "assistant", content: "Thought it over." }, done: true, prompt_eval_count: 7, eval_count: 3 })}\n`);
    },
  });
  const fixture = aiFixture(t);
  assert.deepEqual(await fixture.call("bots_think"), { available: false, on: false });
  await assert.rejects(fixture.call("bots_think", { on: true }), /cannot be told to think/);

  await fixture.call("bots_ensure_standard");
  const added = await fixture.call("bots_server_add", { address: ollama.url, key: null });
  await fixture.call("bots_model_set", { preset: added.view.providers.find((p) => p.own).id, region: "own" });
  assert.deepEqual(await fixture.call("bots_think", { on: true }), { available: true, on: true });

  const sent = await fixture.call("bots_send", { id: "standard", text: "Think about it" });
  await follow(fixture.call, sent.run.id);
  assert.equal(chats[0].think, true);
  const usage = JSON.parse(fixture.db.prepare("SELECT usage FROM bot_runs WHERE id = ?").pluck().get(sent.run.id));
  assert.deepEqual([usage.input_tokens, usage.output_tokens, usage.model], [7, 3, "qwen3:8b"]);
});

test("a better-fitting model is offered for the local Ollama and downloaded when it fits", async (t) => {
  const held = ["llama3.2:3b"];
  const ollama = await startFakeServer(t, {
    // A slow list after the pull: done must wait for it.
    "GET /api/tags": async () => {
      if (held.length > 1) await new Promise((resolve) => setTimeout(resolve, 50));
      return { models: held.map((name) => ({ name })) };
    },
    "POST /api/pull": ({ body }, res) => {
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      res.write(`${JSON.stringify({ status: "pulling", digest: "sha256:a", total: 100, completed: 40 })}\n`);
      held.push(body.model);
      res.end(`${JSON.stringify({ status: "success" })}\n`);
    },
  });
  const fixture = aiFixture(t);
  fixture.context.machine = { memory: () => 16e9, freeDisk: async () => 12e9 };
  await fixture.call("bots_server_add", { address: ollama.url, key: null });

  const tight = await fixture.call("bots_model_get");
  assert.deepEqual(tight.suggested_download, { id: "qwen3:8b", label: "Qwen3 8B", bytes: 5.2e9, fits: false, free: 12e9 });
  assert.equal((await fixture.call("bots_model_download", { id: "qwen3:8b" })).ok, false, "no download without room for it");

  fixture.context.machine = { memory: () => 16e9, freeDisk: async () => 100e9 };
  assert.equal((await fixture.call("bots_model_download", { id: "qwen3:14b" })).ok, false, "only the offered model");
  const started = await fixture.call("bots_model_download", { id: "qwen3:8b" });
  assert.deepEqual([started.ok, started.download.label], [true, "Qwen3 8B"]);
  let status;
  for (let i = 0; i < 200 && !status?.download?.done; i += 1) {
    status = await fixture.call("bots_model_download_status", { id: "qwen3:8b" });
    if (!status.download?.done) await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.deepEqual(status.download, { label: "Qwen3 8B", percent: 100, done: true, error: null });
  const server = status.view.providers.find((p) => p.own);
  assert.deepEqual(server.models.map((m) => m.id), ["llama3.2:3b", "qwen3:8b"]);
  assert.deepEqual(status.view.downloads[server.id].done, true);
});
