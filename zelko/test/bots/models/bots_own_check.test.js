// The fit check: a model's files on the hub against the GPU types of the
// user's RunPod account, per compression, with the GPU picked for the user
// and the warnings of a model too big or dear to run.
import assert from "node:assert/strict";
import { test } from "node:test";
import { RUNPOD_KEY_ACCOUNT } from "../../../bots/models/own_account.js";
import { aiFixture, NOWHERE } from "../ai_fixture.js";
import { fakeHubModels, shards } from "../fake_hub.js";
import { fakeRunpod } from "../fake_runpod.js";

const RUNPOD_KEY = "rpa_GOODKEY0123456789ABCDEF";
const TOOLS_TEMPLATE = { chat_template: "{% if tools %}{{ tools | tojson }}{% endif %}{{ messages }}" };

const MODELS = {
  "Qwen/Qwen3-8B": { info: { safetensors: { total: 8.2e9 }, siblings: shards(2, 8.2e9) }, tokenizer: TOOLS_TEMPLATE },
  "acme/Chat-7B": { info: { siblings: shards(1, 14e9) }, tokenizer: { chat_template: "{{ messages }}" } },
  "acme/Model-30B-AWQ": { info: { safetensors: { total: 30e9 }, siblings: shards(2, 9e9) } },
  "acme/Wide-60B": { info: { safetensors: { total: 60e9 }, siblings: shards(8, 15e9) }, tokenizer: TOOLS_TEMPLATE },
  "big/Giant-400B": { info: { safetensors: { total: 400e9 }, siblings: shards(80, 10e9) } },
  "someone/Tiny-GGUF": {
    info: {
      gguf: { total: 8e9 },
      siblings: [
        { rfilename: "tiny.Q8_0.gguf", size: 8.5e9 },
        { rfilename: "tiny.Q4_K_M.gguf", size: 4.9e9 },
        { rfilename: "README.md", size: 2000 },
      ],
    },
  },
  "acme/Private-8B": { gated: true },
};

async function checkFixture(t) {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY });
  const hub = await fakeHubModels(t, MODELS);
  const fixture = aiFixture(t);
  Object.assign(fixture.context.env, { TAVRO_RUNPOD_API: runpod.api, TAVRO_RUNPOD_REST: runpod.rest, TAVRO_HF_BASE: hub.url });
  fixture.keyring.secrets.set(RUNPOD_KEY_ACCOUNT, RUNPOD_KEY);
  return { ...fixture, runpod, hub };
}

const pickedRow = (check) => check.by[check.quant].rows.find((row) => row.id === check.by[check.quant].rec) ?? null;

test("a model is checked per compression against the GPUs RunPod rents, and a GPU is picked for it", async (t) => {
  const fixture = await checkFixture(t);
  const check = await fixture.call("bots_own_check", { hf: " Qwen/Qwen3-8B ", quant: null });
  assert.equal(check.ok, true);
  assert.deepEqual(check.model, {
    name: "Qwen3-8B",
    repo: "Qwen/Qwen3-8B",
    params_b: 8.2,
    tools: true,
    format: "safetensors",
    gguf_quant: null,
    prequant: null,
  });
  assert.deepEqual(check.quants, ["q4", "q8", "full"]);
  assert.equal(check.quant, "q8");
  const q8 = check.by.q8;
  assert.deepEqual([q8.files_gb, q8.need_gb, q8.rec], [8.6, 13, "NVIDIA L4"]);
  assert.deepEqual(
    q8.rows.map((row) => [row.name, row.fit, row.stock_any]),
    [
      ["RTX A4000", "tight", "in"],
      ["L4", "well", "low"],
      ["RTX A6000", "well", "in"],
      ["L40S", "well", "out"],
      ["H100 SXM", "well", "in"],
    ],
  );
  assert.deepEqual([check.by.full.need_gb, check.by.full.rec], [22, "NVIDIA RTX A6000"]);
  assert.equal(check.by.full.rows[0].fit, "small");
  assert.deepEqual([check.by.q4.need_gb, check.by.q4.rec], [8, "NVIDIA RTX A4000"]);
  assert.ok(check.by.q4.wake_s < check.by.full.wake_s);
  assert.ok(check.by.q4.rows[0].speed > check.by.full.rows[0].speed);
  assert.equal(check.warning, null);

  // The hub is asked without the RunPod key; RunPod with it.
  assert.ok(fixture.hub.requests.every((request) => request.headers.authorization === undefined));
  assert.ok(fixture.runpod.requests.every((request) => request.headers.authorization === `Bearer ${RUNPOD_KEY}`));

  const asked = await fixture.call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: "q4" });
  assert.equal(asked.quant, "q4");
});

test("published formats, sizes and warnings shape what the check offers", async (t) => {
  const fixture = await checkFixture(t);
  const cases = [
    // [repo, quants, suggested, picked GPU, tools, format facts, warning]
    ["someone/Tiny-GGUF", ["full"], "full", "RTX A4000", null, { format: "gguf", gguf_quant: "Q4_K_M", params_b: 8 }, null],
    ["acme/Model-30B-AWQ", ["full"], "full", "RTX A6000", null, { prequant: "AWQ", params_b: 30 }, null],
    ["acme/Chat-7B", ["q4", "q8", "full"], "q8", "RTX A4000", false, { params_b: 7 }, null],
    ["acme/Wide-60B", ["q4", "q8", "full"], "q4", "H100 SXM", true, {}, "expensive"],
    ["big/Giant-400B", ["q4", "q8", "full"], "q4", null, null, {}, "too_big"],
  ];
  for (const [hf, quants, quant, gpu, tools, facts, warning] of cases) {
    const check = await fixture.call("bots_own_check", { hf, quant: null });
    assert.equal(check.ok, true, hf);
    assert.deepEqual([check.quants, check.quant, pickedRow(check)?.name ?? null, check.model.tools], [quants, quant, gpu, tools], hf);
    for (const [member, value] of Object.entries(facts)) assert.equal(check.model[member], value, `${hf} ${member}`);
    assert.equal(check.warning?.code ?? null, warning, hf);
  }
  const giant = await fixture.call("bots_own_check", { hf: "big/Giant-400B", quant: null });
  assert.equal(giant.warning.message, "Giant-400B needs about 290 GB of GPU memory, more than one RunPod GPU has.");
});

test("a check that cannot be made says why", async (t) => {
  const fixture = await checkFixture(t);
  const cases = [
    [{ hf: "just-a-name" }, /not a Hugging Face model name/],
    [{ hf: "../../etc/passwd" }, /not a Hugging Face model name/],
    [{ hf: "../models" }, /not a Hugging Face model name/],
    [{ hf: "acme/Missing-1B" }, /has no model acme\/Missing-1B/],
    [{ hf: "acme/Private-8B" }, /private or gated/],
  ];
  for (const [args, reason] of cases) {
    const answer = await fixture.call("bots_own_check", { quant: null, ...args });
    assert.equal(answer.ok, false, args.hf);
    assert.match(answer.error.message, reason, args.hf);
  }

  fixture.runpod.refuseAll();
  const refused = await fixture.call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: null });
  assert.deepEqual([refused.ok, refused.error.code], [false, "refused"]);

  fixture.context.env.TAVRO_HF_BASE = NOWHERE;
  fixture.keyring.secrets.clear();
  const unconnected = await fixture.call("bots_own_check", { hf: "Qwen/Qwen3-8B", quant: null });
  assert.deepEqual([unconnected.ok, unconnected.error.message], [false, "Connect RunPod first."]);
});
