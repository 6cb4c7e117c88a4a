// Own models on the user's RunPod account: each a serverless endpoint made,
// woken, put to sleep, changed, copied and removed through RunPod's API (a
// local stand-in), and a chat that runs on one through its OpenAI address.
import assert from "node:assert/strict";
import { test } from "node:test";
import { STANDARD_ID } from "../../../bots/store.js";
import { WORKER_IMAGE } from "../../../bots/models/own_gpu.js";
import { aiFixture } from "../ai_fixture.js";
import { follow } from "../bots_fixture.js";
import { fakeRunpod } from "../fake_runpod.js";
import { startStreamModel } from "../fake_stream_model.js";

const RUNPOD_KEY = "rpa_GOODKEY0123456789ABCDEF";
// As the setup flow sends it.
const DRAFT = { name: "Writer", hf: "Qwen/Qwen3-8B", quant: "q8", pool: "NVIDIA L4", sleep_min: 10, cap_usd: 20, keep_awake: false };

async function connected(t) {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY });
  const fixture = aiFixture(t);
  Object.assign(fixture.context.env, { TAVRO_RUNPOD_API: runpod.api, TAVRO_RUNPOD_REST: runpod.rest });
  await fixture.call("bots_own_connect", { key: RUNPOD_KEY });
  return { ...fixture, runpod };
}

const endpointInputs = (runpod) => runpod.mutations.filter((m) => m.name === "saveEndpoint").map((m) => m.variables.input);

test("an own model becomes a sleeping serverless endpoint, and waking, sleeping and changing it reach RunPod", async (t) => {
  const { call, runpod } = await connected(t);
  const made = await call("bots_own_create", DRAFT);
  assert.equal(made.ok, true);
  const template = runpod.mutations.find((m) => m.name === "saveTemplate").variables.input;
  assert.deepEqual([template.imageName, template.isServerless, template.env], [
    WORKER_IMAGE, true, [{ key: "MODEL_NAME", value: "Qwen/Qwen3-8B" }, { key: "QUANTIZATION", value: "fp8" }],
  ]);
  const [first] = endpointInputs(runpod);
  assert.deepEqual([first.gpuIds, first.workersMin, first.workersMax, first.idleTimeout], ["NVIDIA L4", 0, 1, 600]);
  const [record] = (await call("bots_own_view", {})).configs;
  assert.deepEqual([record.id, record.name, record.state, record.status, record.pool, record.cap_usd], [made.id, "Writer", "ready", "asleep", "NVIDIA L4", 20]);

  await call("bots_own_wake", { id: made.id });
  await call("bots_own_update", { id: made.id, name: "Night writer" });
  await call("bots_own_update", { id: made.id, sleep_min: 30, cap_usd: 0 });
  await call("bots_own_sleep", { id: made.id });
  assert.deepEqual(endpointInputs(runpod).slice(1).map((i) => [i.id, i.workersMin, i.idleTimeout]), [
    [record.endpoint_id, 1, 600], [record.endpoint_id, 1, 1800], [record.endpoint_id, 0, 1800],
  ]);
  const [after] = (await call("bots_own_view", {})).configs;
  assert.deepEqual([after.name, after.status, after.sleep_min, after.cap_usd], ["Night writer", "asleep", 30, 0]);

  const copy = await call("bots_own_duplicate", { id: made.id });
  const both = (await call("bots_own_view", {})).configs;
  assert.deepEqual(both.map((c) => c.name).sort(), ["Night writer", "Night writer copy"]);
  const copied = both.find((c) => c.id === copy.id);
  assert.notEqual(copied.endpoint_id, record.endpoint_id, "the copy is an endpoint of its own");
  await call("bots_own_remove", { id: copy.id });
  assert.deepEqual(runpod.mutations.filter((m) => m.name === "deleteEndpoint").map((m) => m.variables.id), [copied.endpoint_id]);
  assert.deepEqual((await call("bots_own_view", {})).configs.map((c) => c.id), [made.id]);
  assert.equal((await call("bots_own_wake", { id: copy.id })).error.code, "not_found");
});

test("a setup RunPod refuses is kept as failed with RunPod's reason, and a retry sets it up", async (t) => {
  const { call, runpod } = await connected(t);
  runpod.failWith = "GPU type not available";
  const made = await call("bots_own_create", DRAFT);
  assert.deepEqual([made.ok, made.error.message], [false, "RunPod answered with an error: GPU type not available."]);
  const [failed] = (await call("bots_own_view", {})).configs;
  assert.deepEqual([failed.state, failed.status, failed.error], ["error", "failed", "RunPod answered with an error: GPU type not available."]);
  runpod.failWith = null;
  assert.deepEqual(await call("bots_own_retry", { id: made.id }), { ok: true, id: made.id });
  assert.equal((await call("bots_own_view", {})).configs[0].state, "ready");
});

test("a chat picked to run on an own model streams from its endpoint with the RunPod key", async (t) => {
  const { call, context } = await connected(t);
  const model = await startStreamModel([{ text: ["From my GPU."] }]);
  t.after(model.close);
  context.env.TAVRO_RUNPOD_SERVERLESS = model.url;
  const prior = process.env.TAVRO_RUNPOD_SERVERLESS;
  process.env.TAVRO_RUNPOD_SERVERLESS = model.url;
  t.after(() => (prior === undefined ? delete process.env.TAVRO_RUNPOD_SERVERLESS : (process.env.TAVRO_RUNPOD_SERVERLESS = prior)));
  const made = await call("bots_own_create", DRAFT);
  await call("bots_ensure_standard");
  const view = await call("bots_ai_models", { bot_id: STANDARD_ID });
  const group = view.open_groups.find((g) => g.id === made.id);
  assert.deepEqual([group.gpu, group.tag, group.status, group.models], [true, "My GPU", "asleep", [{ id: "Qwen/Qwen3-8B", label: "Writer" }]]);
  const chosen = await call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "open_model", preset: made.id, model: "Qwen/Qwen3-8B", as_bot_default: true });
  assert.deepEqual([chosen.current.preset, chosen.current.label], [made.id, "Writer"]);

  const endpoint = (await call("bots_own_view", {})).configs[0].endpoint_id;
  const sent = await call("bots_send", { id: STANDARD_ID, text: "Hello" });
  await follow(call, sent.run.id);
  const [request] = model.requests;
  assert.equal(request.url, `/${endpoint}/openai/v1/chat/completions`);
  assert.equal(request.headers.authorization, `Bearer ${RUNPOD_KEY}`);
  assert.equal(request.body.model, "Qwen/Qwen3-8B");
});
