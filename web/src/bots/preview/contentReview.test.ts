import {
  batchesOf, bulkErrorText, bulkToast, type ContentPost, decisionArgs, type Decision, editRows, markClaims, scheduleText,
  setSummary,
} from "./contentReview";

const post = (n: number, status = "pending", extra: Partial<ContentPost> = {}): ContentPost => ({ id: `p${n}`, number: n, status, ...extra });
// A Friday in the local time zone.
const FRIDAY = "2026-05-15T09:30:00";

describe("the set summary", () => {
  it.each<[string, Parameters<typeof setSummary>[0], string]>([
    ["3 of 5 pending and a pending check, the next on a Friday", {
      id: "s", posts: [post(1, "approved"), post(2, "held"), post(3, "pending", { scheduled_at: "2026-05-16T10:00:00" }),
        post(4, "pending", { scheduled_at: FRIDAY }), post(5)],
      checks: [{ id: "c1", status: "pending" }, { id: "c2", status: "answered" }],
    }, `3 of 5 posts need your OK, 1 quick check. Next one goes out ${scheduleText({ scheduled_at: FRIDAY })}.`],
    ["every post decided", { id: "s", posts: [post(1, "approved"), post(2, "approved"), post(3, "held")] }, "All decided: 2 approved, 1 on hold."],
    ["sent back and two checks", { id: "s", posts: [post(1, "edit_requested")], checks: [{ id: "a" }, { id: "b" }] },
      "All decided: 1 sent back for edits, 2 quick checks."],
    ["no posts at all", { id: "s" }, "All decided: nothing to post."],
    ["a pending post without a time", { id: "s", posts: [post(1)] }, "1 of 1 posts need your OK."],
  ])("%s", (_, set, text) => {
    expect(setSummary(set)).toBe(text);
  });

  it("reads the Friday in the local short form", () => {
    expect(scheduleText({ scheduled_at: FRIDAY })).toMatch(/Fri/);
    expect(scheduleText({ scheduled_at: FRIDAY, schedule_label: "Tomorrow morning" })).toBe("Tomorrow morning");
    expect(scheduleText({ scheduled_at: "soon-ish" })).toBe("soon-ish");
    expect(scheduleText({})).toBe("Not scheduled");
  });
});

describe("what each decision sends", () => {
  it.each<[string, Decision, Record<string, unknown>]>([
    ["a quick check is true", { on: "check", id: "c1", action: "answer", verdict: "true" }, { id: "c1", action: "answer", verdict: "true" }],
    ["a quick check is cut", { on: "check", id: "c1", action: "answer", verdict: "cut", text: "x" }, { id: "c1", action: "answer", verdict: "cut" }],
    ["a quick check answered", { on: "check", id: "c1", action: "answer", verdict: "answer", text: "It was 40%" },
      { id: "c1", action: "answer", verdict: "answer", text: "It was 40%" }],
    ["a quick check undone", { on: "check", id: "c1", action: "undo" }, { id: "c1", action: "undo" }],
    ["a post approved", { on: "post", id: "p1", action: "approve" }, { id: "p1", action: "approve" }],
    ["a post held", { on: "post", id: "p1", action: "hold" }, { id: "p1", action: "hold" }],
    ["a post undone", { on: "post", id: "p1", action: "undo" }, { id: "p1", action: "undo" }],
    ["an edit saved", { on: "post", id: "p1", action: "save_copy", copy: ["a", "b"] }, { id: "p1", action: "save_copy", copy: ["a", "b"] }],
    ["an edit saved and approved", { on: "post", id: "p1", action: "save_copy", copy: ["a"], approve: true },
      { id: "p1", action: "save_copy", copy: ["a"], approve: true }],
    ["a whole set approved", { on: "set", setId: "s1", action: "approve" }, { set_id: "s1", action: "approve" }],
    ["a whole set held", { on: "set", setId: "s1", action: "hold" }, { set_id: "s1", action: "hold" }],
    ["one batch approved", { on: "set", setId: "s1", action: "approve", batch: "2" }, { set_id: "s1", action: "approve", batch: "2" }],
  ])("%s", (_, decision, args) => {
    expect(decisionArgs(decision)).toEqual(args);
  });

  it.each<["approve" | "hold", unknown, string]>([
    ["approve", 1, "Approved 1 post."], ["approve", 3, "Approved 3 posts."], ["hold", 0, "Held 0 posts."], ["hold", undefined, "Held 0 posts."],
  ])("%s changing %s reads %j", (action, changed, text) => {
    expect(bulkToast(action, changed)).toBe(text);
  });

  it("names a set with nothing left to decide", () => {
    expect([bulkErrorText("not_found"), bulkErrorText("zelko not running")]).toEqual(["Nothing left to decide there.", "zelko not running"]);
  });
});

describe("posts in a set", () => {
  it("without named batches, groups posts by their batch values", () => {
    const set = { id: "s", posts: [post(1, "pending", { batch: 1 }), post(2, "pending", { batch: "2" }), post(3, "pending", { batch: 1 }), post(4)] };
    expect(batchesOf(set).map((b) => [b.name, b.posts.map((p) => p.number)])).toEqual([["Batch 1", [1, 3]], ["Batch 2", [2]]]);
  });

  it("keeps only the named batches that hold posts", () => {
    const set = { id: "s", posts: [post(1, "pending", { batch: 7 })], batches: [{ id: 7, name: "Launch" }, { id: 8, name: "Later" }] };
    expect(batchesOf(set).map((b) => b.name)).toEqual(["Launch"]);
  });

  it.each<[string, string[], [string, boolean][]]>([
    ["a claim twice is marked at its first place", ["40% faster"], [["We are ", false], ["40% Faster", true], [", yes 40% faster", false]]],
    ["a second claim after the first", ["40% faster", "yes"], [["We are ", false], ["40% Faster", true], [", ", false], ["yes", true], [" 40% faster", false]]],
    ["a claim with pattern characters", ["(beta)"], [["We are 40% Faster, yes 40% faster", false]]],
  ])("%s", (_, claims, pieces) => {
    expect(markClaims("We are 40% Faster, yes 40% faster", claims).map((p) => [p.text, p.mark])).toEqual(pieces);
  });

  it.each([[500, 8], [10, 3], [2000, 10], [141, 3], [211, 4]])("a part of %s characters edits in %s rows", (length, rows) => {
    expect(editRows("x".repeat(length))).toBe(rows);
  });
});
