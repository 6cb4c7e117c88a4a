import { fuzzyScore, hitFileName, hitMatchText, matchActions, paletteTerm } from "./paletteQuery";

describe("palette query", () => {
  it.each([
    ["set", "Settings", 0],
    ["dsh", "Dashboard", 1],
    ["DSH", "dashboard", 1],
    ["qc", "Quick capture", 2],
    ["mm", "Memories", 1],
    ["x", "Inbox", 0],
    ["xi", "Inbox", null],
    ["sd", "Dashboard", 5],
  ])("scores %j against %j as %j", (query, label, score) => {
    expect(fuzzyScore(query, label)).toBe(score);
  });

  it.each([
    ["", ["Dashboard", "Memories", "Library", "Inbox", "Settings", "Quick capture", "Forget or update…"]],
    ["#", ["Dashboard", "Memories", "Library", "Inbox", "Settings", "Quick capture", "Forget or update…"]],
    ["  #work", ["Dashboard", "Memories", "Library", "Inbox", "Settings", "Quick capture", "Forget or update…"]],
    ["s", ["Dashboard", "Memories", "Settings"]],
    ["ar", ["Library", "Quick capture", "Dashboard"]],
    ["i", ["Memories", "Library", "Inbox", "Settings", "Quick capture"]],
    ["set ", []],
  ])("query %j shows %j", (query, labels) => {
    expect(matchActions(query).map((a) => a.label)).toEqual(labels);
  });

  it.each([
    ["  plan ", { tag: false, term: "plan" }],
    ["#", { tag: true, term: "" }],
    [" # ab ", { tag: true, term: "ab" }],
    ["a#b", { tag: false, term: "a#b" }],
  ])("reads %j as %j", (query, expected) => {
    expect(paletteTerm(query)).toEqual(expected);
  });

  it.each([
    [{ path: "/n/a.md", rel: "deep/Plan.md" }, "Plan.md"],
    [{ path: "C:\\n\\b.md" }, "b.md"],
    [{ path: "/n/c.md", rel: "" }, "c.md"],
  ])("names the file of %j %j", (hit, name) => {
    expect(hitFileName(hit)).toBe(name);
  });

  it("gives a match figure only for a numeric score of a semantic answer", () => {
    expect(hitMatchText({ path: "a", score: 0.876 }, true)).toBe(" · 88% match");
    expect(hitMatchText({ path: "a", score: 0.876 }, false)).toBe("");
    expect(hitMatchText({ path: "a", score: "0.8" }, true)).toBe("");
  });
});
