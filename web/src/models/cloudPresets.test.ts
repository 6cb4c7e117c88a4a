import { keySavePatch, recommendedModel } from "./cloudPresets";
import { cloudModelEntries } from "./CloudKeyCard";
import { reembedCounts } from "./reembedProgress";

describe("cloud key saving", () => {
  it.each([
    ["openrouter", null, { aiMode: "cloud", cloudProvider: "openrouter", openrouterKey: "k", cloudModel: "deepseek/deepseek-v4-flash" }],
    ["openrouter", { cloudModel: "x/y" }, { aiMode: "cloud", cloudProvider: "openrouter", openrouterKey: "k" }],
    ["anthropic", null, { aiMode: "cloud", cloudProvider: "anthropic", anthropicKey: "k" }],
    ["openai", null, { aiMode: "cloud", cloudProvider: "openai", openaiKey: "k" }],
  ] as const)("a %s key with status %j saves %j", (provider, st, patch) => {
    expect(keySavePatch(provider, "k", st)).toEqual(patch);
  });

  it("recommends the balanced preset and none for OpenRouter", () => {
    expect([recommendedModel("anthropic"), recommendedModel("openai"), recommendedModel("openrouter")]).toEqual(["claude-sonnet-4-6", "gpt-5.4", null]);
  });

  it("lists a current model missing from the list first, and keeps it when nothing matches", () => {
    const list = [{ id: "a/b", name: "Bee" }];
    expect(cloudModelEntries("x/y", list, "").map((m) => m.id)).toEqual(["x/y", "a/b"]);
    expect(cloudModelEntries("a/b", list, " BEE ").map((m) => m.id)).toEqual(["a/b"]);
    expect(cloudModelEntries("x/y", list, "zzz")).toEqual([]);
  });
});

describe("re-embedding counts", () => {
  it.each([
    [{ running: true, total: 7, done: 1, notes: { total: 40, done: 10 }, memories: { total: 60, done: 5 } }, { done: 15, total: 100 }],
    [{ running: true, total: 7, done: 1, memories: { total: 60, done: "x" } }, { done: 0, total: 60 }],
    [{ running: true, total: 7, done: 2 }, { done: 2, total: 7 }],
    [{ running: true, total: "7", done: null }, { done: 0, total: 0 }],
  ])("%j shows %j", (progress, counts) => expect(reembedCounts(progress as any)).toEqual(counts));
});
