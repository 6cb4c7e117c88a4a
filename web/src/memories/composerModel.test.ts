import { describe, expect, it } from "vitest";
import {
  type Candidate, type ComposerApi, applyChanges, candidatesFor, composerReady, guessMemoryKind, proposalsFrom,
  rememberProposals, splitIntoFacts,
} from "./composerModel";
import { checkCommandAnswer } from "../testing/contracts";

describe("splitIntoFacts and guessMemoryKind", () => {
  it("distils a story of three pieces into two proposals", () => {
    expect(proposalsFrom("the launch moves to next Friday. i prefer short calls with clients!\nok")).toEqual([
      { id: "d0", text: "The launch moves to next Friday.", kind: "decision" },
      { id: "d1", text: "I prefer short calls with clients.", kind: "preference" },
    ]);
  });

  it.each<[string, string[]]>([
    ["One sentence here. Two sentence here? Three sentence here! Four sentence here. Five sentence here. "
      + "Six sentence here. Seven sentence here. Eight sentence here. Nine sentence here. Ten sentence here.",
    ["One sentence here", "Two sentence here", "Three sentence here", "Four sentence here", "Five sentence here",
      "Six sentence here"]],
    ["Too shrt. Tiny one. Eight ch", []],
    ["A decimal like 3.5 stays whole\n\n\nand a second line stays apart...", ["A decimal like 3.5 stays whole", "and a second line stays apart.."]],
  ])("splits %j", (text, facts) => {
    expect(splitIntoFacts(text)).toEqual(facts);
  });

  it.each([
    ["Whatever the weather, I'd say so", "preference"],
    ["That chapter was a little unlikely", "preference"],
    ["We owe them nothing, he thought", "fact"],
    ["Our planner sits on the shelf", "decision"],
    ["The willow tree is tall", "decision"],
    ["I LIKE the new plan", "preference"],
    ["The office is in Leeds", "fact"],
  ])("%j is a %s", (sentence, kind) => {
    expect(guessMemoryKind(sentence)).toBe(kind);
  });
});

describe("the composer's readiness and candidates", () => {
  it.each<[string, string, string, string, boolean]>([
    ["remember", "ten chars!", "", "", false],
    ["remember", "eleven char", "", "", true],
    ["update", "", "old", "$5", false],
    ["update", "", "old", "$50", true],
    ["update", "", "ol", "$50", false],
    ["forget", "", "  abc  ", "", true],
  ])("%s with story %j, topic %j, replacement %j is ready: %s", (mode, story, topic, replacement, ready) => {
    expect(composerReady(mode as "remember", story, topic, replacement)).toBe(ready);
  });

  it("matches on words longer than three letters and keeps the first 8", () => {
    const memories = [
      { id: 1, text: "The old pricing was $30" },
      { id: 2, text: "An old car" },
      ...Array.from({ length: 10 }, (_, i) => ({ id: 10 + i, text: `Pricing page ${i}` })),
      { id: 3 },
    ];
    const found = candidatesFor("old PRICING", memories, "update", "  $50 a month ");
    expect(found.map((c) => c.realId)).toEqual([1, 10, 11, 12, 13, 14, 15, 16]);
    expect(found[0]).toEqual({ id: "1", realId: 1, oldText: "The old pricing was $30", newText: "$50 a month" });
  });

  it("takes a word only whole, as the forget plan does", () => {
    const memories = [{ id: 1, text: "Our partners run startServer" }, { id: 2, text: "Part of the plan" }];
    expect(candidatesFor("part", memories, "forget", "").map((c) => c.realId)).toEqual([2]);
  });
});

const COMMANDS: Record<keyof ComposerApi, string> = {
  remember: "remember", forget: "forget", forgetPlan: "forget_plan", forgetApply: "forget_apply",
};
const APPLIED = { applied: true, deleted: false, deletedCount: 0, updated: false, updatedCount: 0, filesChanged: 0, snapshots: [] };
// What an asynchronous command answers when its body fails.
const FAILED = { error: "background task failed: database is locked", unavailable: true };

// A fake of the four commands that writes down every call in order and
// answers only what the command can answer.
function fakeApi(answers: Partial<Record<keyof ComposerApi, (...args: any[]) => any>>) {
  const calls: [string, ...unknown[]][] = [];
  const make = (name: keyof ComposerApi) => async (...args: unknown[]) => {
    calls.push([name, ...args]);
    const answer = answers[name];
    if (!answer) throw new Error(`${name} failed`);
    const value = await answer(...args);
    checkCommandAnswer(COMMANDS[name], value);
    return value;
  };
  const api: ComposerApi = {
    remember: make("remember"), forget: make("forget"), forgetPlan: make("forgetPlan"), forgetApply: make("forgetApply"),
  };
  return { api, calls };
}

const ticked: Candidate[] = [
  { id: "4", realId: 4, oldText: "Pricing is $30", newText: "$50" },
  { id: "abc", realId: "abc", oldText: "Pricing page", newText: "$50" },
];
// A memory and a note as the plan finds them.
const planned = (id: number, fact: string, action: string, more: Record<string, unknown> = {}) => ({
  id, fact, text: fact, kind: "fact", status: "active", confidence: 0.9, importance: 3, entities: [], sourcePath: "/h/n.md",
  sourceTitle: "n", noteDate: "2026-01-05", noteDateSource: "file", createdAt: 1, updatedAt: 1, action, ...more,
});
const plan = (mode: string, memories: ReturnType<typeof planned>[], files: unknown[] = []) => ({
  topic: "pricing", mode, words: ["pricing"], memories, files, count: memories.length,
});
const NOTE = { path: "/h/n.md", title: "n", lines: [{ line: 3, text: "Pricing is $30" }], occurrences: 1, action: "replace", replacement: "$50" };
const PLAN = plan("update", [planned(4, "Pricing is $30", "update", { newFact: "$50" })], [NOTE]);

describe("the composer's call sequences", () => {
  it("plan road, switch off: the plan's memories and no files", async () => {
    const { api, calls } = fakeApi({
      forgetPlan: () => PLAN,
      forgetApply: () => ({ ...APPLIED, updated: true, updatedCount: 1 }),
    });
    const result = await applyChanges(api, "update", " pricing ", " $50 ", ticked, false);
    expect(calls).toEqual([
      ["forgetPlan", "pricing", "update", "$50"],
      ["forgetApply", "pricing", "update", PLAN.memories, []],
    ]);
    expect(result).toEqual({ filesRewritten: 0, notesSkipped: false, saved: true });
  });

  it("plan road: a memory the plan found but the user did not tick is left alone", async () => {
    const { api, calls } = fakeApi({
      forgetPlan: () => plan("forget", [planned(4, "Pricing is $30", "delete"), planned(9, "Pricing tiers", "delete")]),
      forgetApply: () => ({ ...APPLIED, deleted: true, deletedCount: 1 }),
    });
    await applyChanges(api, "forget", "pricing", "", ticked, false);
    expect(calls[1]).toEqual(["forgetApply", "pricing", "forget", [planned(4, "Pricing is $30", "delete")], []]);
  });

  it("plan road, switch on: the plan's files, and the fallback list when the plan has no memories", async () => {
    const { api, calls } = fakeApi({
      forgetPlan: () => plan("forget", [], PLAN.files),
      forgetApply: () => ({ ...APPLIED, deleted: true, deletedCount: 2, filesChanged: 1 }),
    });
    const result = await applyChanges(api, "forget", "pricing", "", ticked, true);
    expect(calls).toEqual([
      ["forgetPlan", "pricing", "forget", null],
      ["forgetApply", "pricing", "forget", [{ id: 4, fact: "Pricing is $30" }, { id: "abc", fact: "Pricing page" }], PLAN.files],
    ]);
    expect(result).toEqual({ filesRewritten: 1, notesSkipped: false, saved: true });
  });

  it("a plan that could not be made leaves the change to the plain commands, which our server carries out", async () => {
    const { api, calls } = fakeApi({
      forgetPlan: () => ({ files: [], memories: [], unavailable: true }),
      forget: () => ({ forgotten: 1 }),
      remember: () => ({ saved: 1, ids: [9] }),
    });
    const result = await applyChanges(api, "update", "pricing", " $50 a month ", ticked, false);
    expect(calls.map(([name]) => name)).toEqual(["forgetPlan", "forget", "remember"]);
    expect(result).toEqual({ filesRewritten: 0, notesSkipped: false, saved: true });
  });

  it("server down in update: forget with the numeric ids, then remember the replacement; nothing saved", async () => {
    const { api, calls } = fakeApi({
      forgetPlan: () => ({ files: [], memories: [], unavailable: true }),
      forget: () => ({ forgotten: 0, unavailable: true }),
      remember: () => ({ saved: 0, unavailable: true }),
    });
    const result = await applyChanges(api, "update", "pricing", " $50 a month ", ticked, true);
    expect(calls).toEqual([
      ["forgetPlan", "pricing", "update", "$50 a month"],
      ["forget", [4]],
      ["remember", [{ kind: "fact", text: "$50 a month", entities: [], confidence: 0.95, sourceTitle: "You updated this" }]],
    ]);
    expect(result).toEqual({ filesRewritten: 0, notesSkipped: true, saved: false });
  });

  it("a failed apply falls back to forget, whose fixed answer saves nothing", async () => {
    const { api, calls } = fakeApi({ forgetPlan: () => PLAN, forget: () => ({ forgotten: 0, unavailable: true }) });
    const result = await applyChanges(api, "forget", "pricing", "", ticked, false);
    expect(calls.map((c) => c[0])).toEqual(["forgetPlan", "forgetApply", "forget"]);
    expect(result).toEqual({ filesRewritten: 0, notesSkipped: false, saved: false });
  });

  it.each<[string, unknown]>([
    ["unavailable", { applied: false, unavailable: true }],
    ["a failed body", FAILED],
    ["nothing deleted", APPLIED],
  ])("an apply answer that is %s saves nothing", async (_name, answer) => {
    const { api } = fakeApi({ forgetPlan: () => PLAN, forgetApply: () => answer });
    const result = await applyChanges(api, "forget", "pricing", "", ticked, true);
    expect(result.saved).toBe(false);
    expect(result.filesRewritten).toBe(0);
  });

  it.each<[string, unknown, boolean]>([
    ["saved by our server", { saved: 1, ids: [7] }, true],
    ["saved 0", { saved: 0, unavailable: true }, false],
    ["a failed body", FAILED, false],
  ])("remember answered %s counts as saved: %s", async (_name, answer, saved) => {
    const { api, calls } = fakeApi({ remember: () => answer });
    const result = await rememberProposals(api, [{ id: "d0", text: "The launch moved.", kind: "decision" }]);
    expect(calls).toEqual([["remember", [
      { kind: "decision", text: "The launch moved.", entities: [], confidence: 0.9, sourceTitle: "You told Tavro" },
    ]]]);
    expect(result.saved).toBe(saved);
  });
});
