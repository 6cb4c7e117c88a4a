import assert from "node:assert/strict";
import { test } from "node:test";
import { routes as uncheckedBots } from "../../../bots/index.js";
import { bots_hf_search } from "../../../bots/models/model_finder_search.js";
import { parseHubTag, quantOf } from "../../../bots/models/model_hub.js";
import { updateModelSettings } from "../../../models/store.js";
import { fakeOllama, modelsContext } from "../../models/fakes.js";
import { fakeHub, GB } from "../fake_hub.js";
import { checkedRoutes } from "../../helpers.js";

const bots = checkedRoutes(uncheckedBots);

const REPOS = {
  "Qwen/Qwen3-8B-GGUF": {
    downloads: 1_250_000,
    files: {
      "README.md": 2_000,
      "Qwen3-8B-Q8_0.gguf": 8.5 * GB,
      "Qwen3-8B-Q4_K_M.gguf": 5 * GB,
      "Qwen3-8B-F16.gguf": 16 * GB,
      "mmproj-Qwen3-8B-f16.gguf": 0.6 * GB,
      "Qwen3-8B-Q2_K-00001-of-00002.gguf": 1 * GB,
    },
  },
  "unsloth/Qwen3-0.6B-GGUF": { downloads: 900_000, files: { "Qwen3-0.6B-Q8_0.gguf": 0.6 * GB, "Qwen3-0.6B-BF16.gguf": 1.2 * GB } },
  "big/Llama-405B-GGUF": { downloads: 2_000_000, files: { "Llama-405B-Q4_K_M.gguf": 240 * GB } },
  "plain/Llama-Safetensors": { downloads: 5_000_000, files: { "model.safetensors": 4 * GB } },
};

// A machine with 16 GB of memory, the hub fake and, unless given, no Ollama.
async function finder(t, { repos = REPOS, refuse, ollama = "http://127.0.0.1:9" } = {}) {
  const hub = await fakeHub(t, repos, { refuse });
  const context = modelsContext(t, { env: { TAVRO_HF_BASE: hub.url }, machine: { memory: () => 16 * GB } });
  await updateModelSettings(context, { ollamaHost: ollama });
  return { hub, context, search: (query) => bots_hf_search({ query }, context) };
}

test("a search answers each repository's GGUF sizes with their tags, fit and what Ollama has", async (t) => {
  const ollama = await fakeOllama(t, { models: ["hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M", "llama3.2:3b"] });
  const { hub, search } = await finder(t, { ollama: ollama.url });
  const answer = await search("qwen");

  assert.equal(answer.query, "qwen");
  assert.deepEqual(answer.machine, { label: "computer with 16 GB of memory" });
  assert.deepEqual(answer.results.map((r) => r.id), ["Qwen/Qwen3-8B-GGUF", "unsloth/Qwen3-0.6B-GGUF"]);
  assert.deepEqual(answer.results[0], {
    id: "Qwen/Qwen3-8B-GGUF",
    name: "Qwen3-8B-GGUF",
    author: "Qwen",
    downloads: 1_250_000,
    best: "Q4_K_M",
    quants: [
      {
        name: "Q4_K_M", tag: "hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M", sizeLabel: "5.0 GB", fit: "fits",
        fitLine: "Needs about 6.0 GB, well within the 12.0 GB this computer can spare.", local: true,
      },
      {
        name: "Q8_0", tag: "hf.co/Qwen/Qwen3-8B-GGUF:Q8_0", sizeLabel: "8.5 GB", fit: "tight",
        fitLine: "Needs about 10.2 GB of the 12.0 GB this computer can spare; other apps may slow it.", local: false,
      },
      {
        name: "F16", tag: "hf.co/Qwen/Qwen3-8B-GGUF:F16", sizeLabel: "16.0 GB", fit: "too_big",
        fitLine: "Needs about 19.2 GB, more than the 12.0 GB this computer can spare.", local: false,
      },
    ],
  });
  // Where both fit, the quantised size is the best, not full precision.
  assert.equal(answer.results[1].best, "Q8_0");
  assert.equal(answer.results[1].quants[0].sizeLabel, "614 MB");

  const listing = hub.requests.find((url) => url.pathname === "/api/models");
  assert.deepEqual(
    ["search", "filter", "sort", "direction"].map((name) => listing.searchParams.get(name)),
    ["qwen", "gguf", "downloads", "-1"],
  );
});

test("the popular list keeps only repositories with a size this machine can run", async (t) => {
  const { hub, search } = await finder(t);
  const popular = await search("");
  assert.equal(popular.query, "");
  assert.deepEqual(popular.results.map((r) => r.id), ["Qwen/Qwen3-8B-GGUF", "unsloth/Qwen3-0.6B-GGUF"]);
  assert.equal(hub.requests[0].searchParams.has("search"), false);
  // A search by name shows a model too big for this machine, and no Ollama means nothing is local.
  const llama = await search("  llama ");
  assert.equal(llama.query, "llama");
  assert.deepEqual(llama.results.map((r) => [r.id, r.best, r.quants[0].fit, r.quants[0].local]), [
    ["big/Llama-405B-GGUF", "Q4_K_M", "too_big", false],
  ]);
  assert.deepEqual((await search("zzz")).results, []);
});

test("a hub that fails makes the search fail with a sentence, not an empty list", async (t) => {
  const cases = [
    [{ refuse: { "/api/models": 500 } }, "Hugging Face refused the search (status 500)."],
    [{ refuse: { "/api/models/Qwen/Qwen3-8B-GGUF/tree/main": 503, "/api/models/unsloth/Qwen3-0.6B-GGUF/tree/main": 503 } },
      "Hugging Face refused the file list (status 503)."],
  ];
  for (const [options, message] of cases) {
    const { search } = await finder(t, options);
    await assert.rejects(search("qwen"), { message });
  }
  const down = modelsContext(t, { env: { TAVRO_HF_BASE: "http://127.0.0.1:9" } });
  await assert.rejects(bots_hf_search({ query: "qwen" }, down), { message: "Hugging Face could not be reached" });
});

test("a repository whose file list fails is left out of a search that found others", async (t) => {
  const { search } = await finder(t, { refuse: { "/api/models/Qwen/Qwen3-8B-GGUF/tree/main": 500 } });
  assert.deepEqual((await search("qwen")).results.map((r) => r.id), ["unsloth/Qwen3-0.6B-GGUF"]);
});

test("the search text is checked before the hub is asked", async (t) => {
  const { hub, context } = await finder(t);
  for (const [query, message] of [
    [42, "The search must be a text."],
    ["q".repeat(101), "The search is too long: keep it under 100 characters."],
    ["qwen\u0000", "The search has characters no model name has."],
  ])
    await assert.rejects(bots_hf_search({ query }, context), { message });
  assert.deepEqual(hub.requests, []);
});

test("the finder's routes are served by the bots routes", async (t) => {
  const { context } = await finder(t);
  const answer = await bots.bots_hf_search({ query: "qwen" }, context);
  assert.equal(answer.results.length, 2);
  assert.deepEqual(await bots.bots_hf_pull_status({}, context), { tag: null, state: null, percent: 0, completed: 0, total: 0 });
});

test("file names give the size Ollama pulls; other files give none", () => {
  for (const [file, quant] of [
    ["Qwen3-8B-Q4_K_M.gguf", "Q4_K_M"],
    ["llama.q8_0.gguf", "Q8_0"],
    ["gemma-3-4b-it-IQ3_XXS.gguf", "IQ3_XXS"],
    ["phi-4-bf16.gguf", "BF16"],
    ["Qwen3-30B-UD-Q4_K_XL.gguf", "UD-Q4_K_XL"],
    ["model-Q4_0_4_4.gguf", "Q4_0_4_4"],
    ["mmproj-model-f16.gguf", null],
    ["model-Q8_0-00001-of-00003.gguf", null],
    ["quants/model-Q4_K_M.gguf", null],
    ["model.gguf", null],
    ["Q4_K_M.safetensors", null],
  ])
    assert.equal(quantOf(file), quant, file);
});

test("only a hub tag of a well-formed repository and size is accepted", () => {
  assert.deepEqual(parseHubTag("hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M"), { repoId: "Qwen/Qwen3-8B-GGUF", quant: "Q4_K_M" });
  assert.deepEqual(parseHubTag("hf.co/bartowski/gemma-3.1_it-GGUF:iq3_xxs"), { repoId: "bartowski/gemma-3.1_it-GGUF", quant: "IQ3_XXS" });
  for (const tag of [
    "huggingface.co/Qwen/Qwen3-8B-GGUF:Q4_K_M",
    "http://hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M",
    "evil.example/hf.co/Qwen/Qwen3-8B-GGUF:Q4_K_M",
    "hf.co/Qwen/Qwen3-8B-GGUF",
    "hf.co/Qwen/Qwen3-8B-GGUF:latest",
    "hf.co/Qwen:Q4_K_M",
    "hf.co/a/b/c:Q4_K_M",
    "hf.co/../etc:Q4_K_M",
    "hf.co/Qwen/x..y:Q4_K_M",
    "hf.co/-Qwen/x:Q4_K_M",
    "hf.co/Qwen /x:Q4_K_M",
    "hf.co/Qwen/x:Q4_K_M;rm -rf ~",
    "hf.co/Qwen/x:Q4_K_M\n",
    "llama3.2:3b",
    "",
    42,
    null,
  ])
    assert.equal(parseHubTag(tag), null, JSON.stringify(tag));
});
