import { describe, expect, it } from "vitest";
import {
  type MemoryFilters, type MemoryItem, NO_FILTERS, filterAndSort, filtersActive, forgetTopic, kindCounts,
  memoryConfidence, memoryScore, relativeAge, tabKinds,
} from "./memoryModel";

const NOW = Date.UTC(2026, 5, 15, 12, 0, 0);
const S = 1000;
const H = 3600 * S;
const D = 24 * H;

const ids = (list: MemoryItem[]) => list.map((m) => m.id);
const run = (memories: MemoryItem[], f: Partial<MemoryFilters>) => ids(filterAndSort(memories, { ...NO_FILTERS, ...f }, NOW));

describe("relativeAge", () => {
  it.each([
    [59 * S, "just now"],
    [61 * S, "1m ago"],
    [59 * 60 * S, "59m ago"],
    [3 * H, "3h ago"],
    [25 * H, "1d ago"],
    [29 * D, "29d ago"],
    [45 * D, "1mo ago"],
    [362 * D, "1y ago"],
    [400 * D, "1y ago"],
    [800 * D, "2y ago"],
  ])("%d ms ago reads %s", (ago, text) => {
    expect(relativeAge(NOW - ago, NOW)).toBe(text);
  });

  it("says nothing for a time in the future or not a number", () => {
    expect(relativeAge(NOW + 5 * S, NOW)).toBeNull();
    expect(relativeAge(Number.NaN, NOW)).toBeNull();
  });
});

describe("the filter and sort over the loaded list, on a fixed now", () => {
  const list: MemoryItem[] = [
    { id: 1, kind: "fact", updatedAt: NOW - 25 * H, confidence: 0.9 },
    { id: 2, kind: "preference", updatedAt: 0, createdAt: NOW - H, confidence: 0.7 },
    { id: 3, kind: "decision" },
    { id: 4, updatedAt: NOW - 6 * D, confidence: 0.3 },
    { id: 5, kind: "goal", updatedAt: NOW - 60 * D, confidence: 1.4 },
    { id: 6, kind: "event", updatedAt: NOW - 100 * D, confidence: -0.2 },
  ];

  it.each<[string, Partial<MemoryFilters>, (number | string)[]]>([
    ["kind fact takes a missing kind as fact", { kind: "fact", sort: "newest" }, [1, 4]],
    ["kind goal is its own kind", { kind: "goal" }, [5]],
    ["day: updated 25 hours ago is hidden, created an hour ago is shown", { when: "day" }, [2]],
    ["week", { when: "week", sort: "newest" }, [2, 1, 4]],
    ["month", { when: "month", sort: "newest" }, [2, 1, 4]],
    ["quarter", { when: "quarter", sort: "newest" }, [2, 1, 4, 5]],
    ["high needs 0.8, a confidence above 1 counts as 1", { confidence: "high", sort: "newest" }, [1, 5]],
    ["medium passes a memory without a confidence", { confidence: "medium", sort: "newest" }, [2, 1, 5, 3]],
    ["review is below 0.6, a negative confidence counts as 0", { confidence: "review", sort: "newest" }, [4, 6]],
    ["newest puts the timeless memory last", { sort: "newest" }, [2, 1, 4, 5, 6, 3]],
    ["confidence, none counting as -1", { sort: "confidence" }, [5, 1, 2, 4, 6, 3]],
  ])("%s", (_name, f, expected) => {
    expect(run(list, f)).toEqual(expected);
  });

  it("breaks ties: newest by the larger numeric id, best by the later note time", () => {
    const same = NOW - H;
    expect(run([{ id: "7" }, { id: 9, updatedAt: same }, { id: 12, updatedAt: same }, { id: "x", updatedAt: same }],
      { sort: "newest" })).toEqual([12, 9, "x", "7"]);
    expect(run([
      { id: "a", noteDate: "2026-01-02" },
      { id: "b", noteDate: "2026-03-04" },
      { id: "c", updatedAt: NOW - D },
    ], {})).toEqual(["c", "b", "a"]);
  });

  it("sorts by importance, then by score", () => {
    expect(run([
      { id: 1, importance: 2 }, { id: 2, importance: 5, quality: 1 }, { id: 3, importance: 5, quality: 4 }, { id: 4 },
    ], { sort: "importance" })).toEqual([3, 2, 1, 4]);
  });
});

describe("memoryScore and confidence", () => {
  it.each<[MemoryItem, number]>([
    [{}, 3 * 4 + 3 * 2 + 0.6 * 5],
    [{ importance: null, quality: null, score: null }, 0.6 * 5],
    [{ importance: 5, quality: 1, confidence: 1, score: 2 }, 20 + 2 + 5 + 8],
    [{ importance: "high" as unknown as number, confidence: 1.4 }, 12 + 6 + 5],
  ])("%j scores %d", (m, score) => {
    expect(memoryScore(m)).toBeCloseTo(score);
  });

  it("holds the confidence to 0..1 and has none for a non-number", () => {
    expect([1.4, -0.2, 0.5, "0.5", Number.NaN].map((c) => memoryConfidence({ confidence: c as number })))
      .toEqual([1, 0, 0.5, null, null]);
  });
});

describe("kinds, tabs and the filters' state", () => {
  it("counts missing kinds as facts and gives a goal no tab", () => {
    const counts = kindCounts([{ kind: "goal" }, {}, { kind: "fact" }, { kind: "insight" }]);
    expect(counts).toEqual({ goal: 1, fact: 2, insight: 1 });
    expect(tabKinds(counts, { decision: 3, relationship: 0 })).toEqual(["fact", "decision", "insight"]);
  });

  it("counts the filters as active apart from the query", () => {
    expect(filtersActive(NO_FILTERS)).toBe(false);
    expect(filtersActive({ ...NO_FILTERS, when: "day" })).toBe(true);
    expect(filtersActive({ ...NO_FILTERS, sort: "newest" })).toBe(true);
  });

  it("takes the forget topic from the wording, cut to 200 characters", () => {
    expect(forgetTopic({ fact: " the offsite " })).toBe("the offsite");
    expect(forgetTopic({ text: "   " })).toBe("forgotten memory");
    expect(forgetTopic({ text: "x".repeat(300) })).toHaveLength(200);
  });
});
