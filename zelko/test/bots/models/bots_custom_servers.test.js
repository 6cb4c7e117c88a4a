// Custom OpenAI-compatible servers: tested, saved with their key, made the
// default and then used by a bot's run; removed again. The usage each run
// records, and its cost from the provider or the model's list price.
import assert from "node:assert/strict";
import { test } from "node:test";
import { STANDARD_ID } from "../../../bots/store.js";
import { aiFixture } from "../ai_fixture.js";
import { follow } from "../bots_fixture.js";
import { fakeProvider } from "../fake_provider.js";

const KEY = "pod-key-abcdef123456";

async function ask(fixture, text = "Hi there") {
  await fixture.call("bots_ensure_standard");
  const sent = await fixture.call("bots_send", { id: STANDARD_ID, text });
  const runId = sent.run?.id ?? sent.run_id;
  await follow(fixture.call, runId);
  const run = fixture.db.prepare("SELECT * FROM bot_runs WHERE id = ?").get(runId);
  const reply = fixture.db.prepare("SELECT text FROM bot_messages WHERE id = ?").get(run.reply_message_id);
  return { run, reply: reply.text, usage: run.usage ? JSON.parse(run.usage) : null };
}

test("a custom server is tested, saved, made the default and then answers the bot's run", async (t) => {
  const fake = await fakeProvider(t, { key: KEY, models: [{ id: "qwen-pod" }], reply: "Hello from the pod." });
  const fixture = aiFixture(t);
  const base = `${fake.url}/v1`;

  const tested = await fixture.call("bots_custom_test", { base_url: base, key: KEY, model: null, id: null });
  assert.equal(tested.ok, true);
  assert.equal(tested.model, "qwen-pod");
  assert.ok(Number.isFinite(tested.ms));

  const saved = await fixture.call("bots_custom_save", { id: null, name: "Qwen (RunPod)", base_url: base, key: KEY, model: "" });
  assert.equal(saved.ok, true);
  assert.equal(saved.reachable, true);
  const server = saved.view.providers.find((p) => p.id === saved.server.id);
  assert.deepEqual([server.name, server.custom, server.origin, server.models.map((m) => m.id)], ["Qwen (RunPod)", true, base, ["qwen-pod"]]);
  assert.deepEqual(saved.view.keys[server.id], { saved: true, hint: "…3456", holder: "keyring" });
  assert.ok(!JSON.stringify(saved).includes(KEY));

  // A saved server is tested with its stored key.
  const again = await fixture.call("bots_custom_test", { base_url: base, id: server.id, model: "qwen-pod" });
  assert.equal(again.ok, true);

  const made = await fixture.call("bots_model_set", { mode: "open_model", preset: server.id, region: "own", model: "qwen-pod" });
  assert.deepEqual([made.settings.mode, made.settings.preset, made.settings.model], ["open_model", server.id, "qwen-pod"]);

  const { reply, run } = await ask(fixture);
  assert.equal(reply, "Hello from the pod.");
  assert.equal(run.status, "done");
  const turn = fake.requests.find((r) => r.url === "/v1/chat/completions" && r.body.stream);
  assert.equal(turn.headers.authorization, `Bearer ${KEY}`);
  assert.equal(turn.body.model, "qwen-pod");

  // Removing the default server leaves the bots on no open model, not on a dead address.
  const removed = await fixture.call("bots_server_remove", { id: server.id });
  assert.equal(removed.providers.some((p) => p.id === server.id), false);
  assert.equal(removed.settings.preset, null);
  assert.equal(fixture.keyring.secrets.size, 0);
});

test("saving a custom server refuses what is not a usable address and keeps an unreachable one", async (t) => {
  const fixture = aiFixture(t);
  for (const base_url of ["ftp://pod.example/v1", "not an address", "https://user:secret@pod.example/v1"]) {
    const answer = await fixture.call("bots_custom_save", { id: null, name: "Pod", base_url, key: "", model: "m" });
    assert.equal(answer.ok, false, base_url);
    assert.match(answer.error.message, /not a web address/);
  }
  const missingName = await fixture.call("bots_custom_save", { id: null, name: " ", base_url: "http://127.0.0.1:9/v1", key: "", model: "m" });
  assert.equal(missingName.ok, false);

  const offline = await fixture.call("bots_custom_save", { id: null, name: "Pod", base_url: "http://127.0.0.1:9/v1", key: "", model: "m" });
  assert.deepEqual([offline.ok, offline.reachable], [true, false]);
  const server = offline.view.providers.find((p) => p.id === offline.server.id);
  assert.equal(server.keyless, true);

  // Editing keeps the name and the key already saved when none is typed.
  const edited = await fixture.call("bots_custom_save", { id: server.id, name: "Other", base_url: "http://127.0.0.1:9/v2", key: "", model: "m2" });
  const after = edited.view.providers.find((p) => p.id === server.id);
  assert.deepEqual([after.name, after.origin, after.models[0].id], ["Pod", "http://127.0.0.1:9/v2", "m2"]);
});

test("a custom server test names what failed without quoting the key", async (t) => {
  const fake = await fakeProvider(t, { key: KEY });
  const fixture = aiFixture(t);
  const cases = [
    [{ base_url: `${fake.url}/v1`, key: "wrong-key-000000", model: null }, /refused the key/],
    [{ base_url: "http://127.0.0.1:9/v1", key: null, model: null }, /did not answer/],
    [{ base_url: `${fake.url}/v1`, key: KEY, model: "missing" }, /missing did not answer/],
  ];
  for (const [args, reason] of cases) {
    const answer = await fixture.call("bots_custom_test", { id: null, ...args });
    assert.equal(answer.ok, false);
    assert.match(answer.error.message, reason);
    assert.ok(!JSON.stringify(answer).includes("wrong-key-000000"));
  }
});

test("a run records its tokens and its cost: the provider's dollar cost, else the list price as an estimate", async (t) => {
  const cases = [
    {
      name: "list price",
      usage: { prompt_tokens: 1000, completion_tokens: 500 },
      expect: { input_tokens: 1000, output_tokens: 500, est: { EUR: 0.001875 } },
    },
    {
      name: "reported cost",
      usage: { prompt_tokens: 200, completion_tokens: 100, cost: 0.0042 },
      expect: { input_tokens: 200, output_tokens: 100, cost_usd: 0.0042 },
    },
    { name: "no usage reported", usage: null, expect: {} },
  ];
  for (const c of cases) {
    const fake = await fakeProvider(t, { key: KEY, models: [{ id: "qwen3-235b-a22b-instruct-2507" }], usage: c.usage });
    const fixture = aiFixture(t, { baseUrls: { scaleway: `${fake.url}/v1` } });
    await fixture.call("bots_key_save", { preset: "scaleway", key: KEY });
    await fixture.call("bots_model_set", { preset: "scaleway" });
    const { usage } = await ask(fixture);
    assert.deepEqual(usage, { ai: "open_model", preset: "scaleway", model: "qwen3-235b-a22b-instruct-2507", ...c.expect }, c.name);

    const totals = await fixture.call("bots_usage");
    const tracked = c.usage ? 1 : 0;
    const tokens = c.usage ? c.usage.prompt_tokens + c.usage.completion_tokens : 0;
    assert.deepEqual(
      [totals.windows.today.runs, totals.windows.today.tracked, totals.windows.today.tokens],
      [1, tracked, tokens],
      c.name,
    );
    assert.deepEqual(totals.windows.today.est, c.expect.est ?? {}, c.name);
    assert.equal(totals.windows.today.cost_usd, c.expect.cost_usd ?? null, c.name);
    assert.deepEqual(totals.by_model.map((m) => [m.id, m.ai]), [["qwen3-235b-a22b-instruct-2507", "open_model"]]);
    assert.deepEqual(totals.by_bot.map((b) => [b.id, b.runs]), [[STANDARD_ID, 1]]);
    assert.equal(totals.by_day.at(-1).tokens, tokens);
  }
});

test("when the main model does not answer, the backup model answers and the reply says so", async (t) => {
  const backup = await fakeProvider(t, { key: KEY, models: [{ id: "openai/gpt-oss-120b" }], reply: "Backup here." });
  const fixture = aiFixture(t, { baseUrls: { nebius: `${backup.url}/v1` } });
  const main = await fixture.call("bots_custom_save", { id: null, name: "Office", base_url: "http://127.0.0.1:9/v1", key: "", model: "m" });
  await fixture.call("bots_model_set", { mode: "open_model", preset: main.server.id, region: "own", model: "m" });

  const alone = await ask(fixture);
  assert.equal(alone.run.status, "error", "without a backup the failure shows");

  await fixture.call("bots_key_save", { preset: "nebius", key: KEY });
  await fixture.call("bots_model_set", { backup: { preset: "nebius", model: "openai/gpt-oss-120b" } });
  const { run, reply, usage } = await ask(fixture, "Again");
  assert.deepEqual([run.status, reply], ["done", "Backup here."]);
  const data = JSON.parse(fixture.db.prepare("SELECT data FROM bot_messages WHERE id = ?").pluck().get(run.reply_message_id));
  assert.deepEqual(data.backup, { preset: "nebius", model: "openai/gpt-oss-120b", provider: "Nebius" });
  assert.equal(usage.model, "openai/gpt-oss-120b");
});
