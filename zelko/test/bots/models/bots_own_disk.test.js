// The network disk of the own models on the user's RunPod account (a local
// stand-in of RunPod's API): made with the first model whose files' size the
// fit check measured, in a data centre where its GPU is free, mounted on its
// endpoint, shown in My models, and deleted only once no model is on it; a
// disk the user already had is used and let go, never deleted.
import assert from "node:assert/strict";
import { test } from "node:test";
import { RUNPOD_KEY_ACCOUNT } from "../../../bots/models/own_account.js";
import { aiFixture } from "../ai_fixture.js";
import { fakeHubModels, shards } from "../fake_hub.js";
import { fakeRunpod } from "../fake_runpod.js";

const RUNPOD_KEY = "rpa_GOODKEY0123456789ABCDEF";
const MODELS = { "Qwen/Qwen3-8B": { info: { safetensors: { total: 8.2e9 }, siblings: shards(2, 8.2e9) } } };
// As the setup flow sends it, after the check picked the L4.
const DRAFT = { name: "Writer", hf: "Qwen/Qwen3-8B", quant: "q8", pool: "NVIDIA L4", sleep_min: 15, cap_usd: 0, keep_awake: false };

async function diskFixture(t) {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY });
  const hub = await fakeHubModels(t, MODELS);
  const fixture = aiFixture(t);
  Object.assign(fixture.context.env, { TAVRO_RUNPOD_API: runpod.api, TAVRO_RUNPOD_REST: runpod.rest, TAVRO_HF_BASE: hub.url });
  fixture.keyring.secrets.set(RUNPOD_KEY_ACCOUNT, RUNPOD_KEY);
  return { ...fixture, runpod };
}

const named = (runpod, name) => runpod.mutations.filter((m) => m.name === name).map((m) => m.variables.input ?? m.variables);

test("the first checked model gets a new disk where its GPU is free, shared by its copy, and the disk goes with the last model only when asked", async (t) => {
  const { call, runpod } = await diskFixture(t);
  const check = await call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: "q8" });
  assert.deepEqual(check.disk_plan, {
    action: "new",
    note: "Tavro makes a 10 GB network disk in EU-RO-1 for its files, about $0.70 a month, so each wake loads from disk instead of downloading again.",
  });
  const made = await call("bots_own_create", DRAFT);
  assert.equal(made.ok, true, JSON.stringify(made));
  assert.deepEqual(named(runpod, "createNetworkVolume"), [{ name: "tavro-models", size: 10, dataCenterId: "EU-RO-1" }]);
  const volumeId = runpod.volumes[0].id;
  const [endpoint] = named(runpod, "saveEndpoint");
  assert.deepEqual([endpoint.networkVolumeId, endpoint.locations], [volumeId, "EU-RO-1"]);

  const copy = await call("bots_own_duplicate", { id: made.id });
  assert.equal(named(runpod, "createNetworkVolume").length, 1, "the copy shares the disk");
  assert.equal(named(runpod, "saveEndpoint").at(-1).networkVolumeId, volumeId);
  const view = await call("bots_own_view", {});
  assert.deepEqual(view.volume, {
    name: "tavro-models", adopted: false, size: 10, used: [{ repo: "Qwen/Qwen3-8B", names: ["Writer", "Writer copy"], gb: 8.6 }],
    price_gb: 0.07, dc: "EU-RO-1", type: "STANDARD",
  });
  assert.ok(view.configs.every((c) => c.on_disk === true && c.dc === "EU-RO-1"));
  assert.equal((await call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: "q8" })).disk_plan.action, "use");

  assert.deepEqual((await call("bots_own_disk_delete", {})).error.code, "in_use");
  await call("bots_own_remove", { id: copy.id, delete_disk: false });
  await call("bots_own_remove", { id: made.id });
  assert.equal(runpod.volumes.length, 1, "removing the last model without delete_disk keeps the disk");
  assert.deepEqual((await call("bots_own_view", {})).volume.used, []);
  assert.deepEqual(await call("bots_own_disk_delete", {}), { ok: true });
  assert.deepEqual(named(runpod, "deleteNetworkVolume"), [{ id: volumeId }]);
  assert.deepEqual([runpod.volumes, (await call("bots_own_view", {})).volume], [[], undefined]);
  assert.equal((await call("bots_own_disk_delete", {})).error.code, "no_disk");

  const again = await call("bots_own_create", DRAFT);
  await call("bots_own_remove", { id: again.id, delete_disk: true });
  assert.deepEqual([runpod.volumes, named(runpod, "deleteNetworkVolume").length], [[], 2], "remove model and disk");
});

test("a disk the user already had where the GPU is free is used, and let go without deleting it", async (t) => {
  const { call, runpod } = await diskFixture(t);
  runpod.volumes.push({ id: "vol_mine", name: "my-models", size: 50, dataCenterId: "EU-RO-1" }, { id: "vol_far", name: "far", size: 50, dataCenterId: "US-KS-2" });
  assert.equal((await call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: "q8" })).disk_plan.action, "adopt");
  const made = await call("bots_own_create", DRAFT);
  assert.deepEqual(named(runpod, "createNetworkVolume"), []);
  assert.equal(named(runpod, "saveEndpoint")[0].networkVolumeId, "vol_mine");
  assert.deepEqual([(await call("bots_own_view", {})).volume.adopted, (await call("bots_own_view", {})).volume.name], [true, "my-models"]);
  await call("bots_own_remove", { id: made.id, delete_disk: true });
  assert.deepEqual(named(runpod, "deleteNetworkVolume"), [], "Tavro never deletes the user's own disk");
  assert.equal((await call("bots_own_view", {})).volume, undefined, "it only stops using it");
  assert.deepEqual(runpod.volumes.map((v) => v.id), ["vol_mine", "vol_far"]);
});

test("without a fit check, or with no data centre where the GPU is free beside storage, the model runs without a disk", async (t) => {
  const { call, runpod } = await diskFixture(t);
  const unchecked = await call("bots_own_create", { ...DRAFT, hf: "acme/Unchecked-7B" });
  assert.equal(unchecked.ok, true);
  await call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: "q8" });
  const far = await call("bots_own_create", { ...DRAFT, pool: "NVIDIA H100 80GB HBM3" });
  assert.equal(far.ok, true);
  assert.deepEqual(named(runpod, "createNetworkVolume"), []);
  assert.ok(named(runpod, "saveEndpoint").every((input) => input.networkVolumeId === undefined));
  assert.ok((await call("bots_own_view", {})).configs.every((c) => c.on_disk === false));
});
