import { describe, expect, it } from "vitest";
import { type BotMessage, buildThreads, runOf } from "./threadModel";
import { titleFromAsk } from "./threadTitle";

let nextId = 1;
const user = (text: string, run: string, data: Record<string, unknown> = {}, at = 1000): BotMessage => ({
  id: nextId++, role: "user", text, run_id: run, created_at: at, data: { run_id: run, ...data },
});
const reply = (text: string, run: string, data: Record<string, unknown> = {}, at = 1000, kind?: string): BotMessage => ({
  id: nextId++, role: "assistant", text, run_id: run, created_at: at, data, kind,
});

describe("thread titles", () => {
  it.each([
    ["Hey, can you please check the invoices from March?", "Check the invoices from March"],
    ["> quoted line\n\n@sunny ok so tell me the weather tomorrow. Thanks", "The weather tomorrow"],
    ["PLEASE FIX THE BUILD NOW", "Fix the build now"],
    ["write one two three four five six seven eight", "Write one two three four five"],
    ['"Plan" the `launch`, today;', "Plan the launch, today"],
    ["'Draft' Ada's notes", "Draft Ada's notes"],
    ["so...", "New task"],
    ["", "Attachment"],
  ])("%j gets %j", (ask, title) => expect(titleFromAsk(ask, false)).toBe(title));

  it("a long title is cut to 39 characters and an ellipsis", () => {
    const t = buildThreads([user("Summarise everything that happened across all projects", "r0")], null).jobList[0];
    expect(t.title).toBe("Summarise everything that happened acro…");
  });

  it("a message from a bot loses its From prefix", () => {
    expect(titleFromAsk("From Scout: find three venues", true)).toBe("Find three venues");
  });

  it("a reply's own title wins unless another bot asked", () => {
    const ask = user("do the thing", "r1");
    const titled = reply("done", "r1", { title: "Bot named it" });
    expect(buildThreads([ask, titled], null).jobList[0].title).toBe("Bot named it");
    const fromBot = user("From Scout: gather the links", "r2", { from_bot: { id: "scout", name: "Scout" }, from_run: "s9" });
    const t = buildThreads([fromBot, reply("ok", "r2", { title: "Ignored" })], null).jobList[0];
    expect(t.title).toBe("Gather the links");
    expect(t.from).toEqual({ id: "scout", name: "Scout", run: "s9" });
  });

  it("an approval card's title names its tool call, never the thread", () => {
    const ask = user("Write my plan", "r3");
    const card = reply("Write plan.md", "r3", { approval_id: "ap_1", title: "Write plan.md", tool: "write_file", status: "pending" }, 1000, "approval");
    expect(buildThreads([ask, card], null).jobList[0].title).toBe("Write my plan");
  });
});

describe("job keys", () => {
  it("a user message with for_run R1 and run_id R2 puts later messages of R2 into thread R1", () => {
    const msgs = [user("first ask", "R1"), reply("a", "R1"), user("more", "R2", { for_run: "R1" }), reply("b", "R2")];
    const { jobList, jobKey } = buildThreads(msgs, null);
    expect(jobList).toHaveLength(1);
    expect(jobList[0].runs.sort()).toEqual(["R1", "R2"]);
    expect(jobKey(msgs[3])).toBe("R1");
  });

  it("a resumed run and an alias of an alias land in the first thread", () => {
    const msgs = [
      user("start", "A"),
      reply("x", "B", { resumes_run: "A" }),
      user("again", "C", { folded_into: "B" }),
      reply("y", "C"),
    ];
    const { jobList } = buildThreads(msgs, null);
    expect(jobList.map((t) => t.run)).toEqual(["A"]);
  });

  it("threads whose titles differ only in case join; two New task threads stay two", () => {
    const joined = buildThreads([user("Check mail", "a"), user("check MAIL", "b")], null).jobList;
    expect(joined).toHaveLength(1);
    expect(joined[0].runs.sort()).toEqual(["a", "b"]);
    expect(buildThreads([user("so", "a"), user("ok", "b")], null).jobList).toHaveLength(2);
  });

  it("a run without an ask is no thread, and a marker belongs to its run", () => {
    expect(buildThreads([reply("routine ran", "z")], null).jobList).toEqual([]);
    expect(runOf({ id: 1, role: "system", data: { marker: "closed", run: "q" } })).toBe("q");
  });
});

describe("thread state", () => {
  it.each([
    ["live when a run is busy", { live: { run_id: "r" } }, [], "live", 0],
    ["live for an ask that runs", { asks: [{ run_id: "r", status: "running" }] }, [], "live", 0],
    ["wait for a pending approval after the newest ask", null, [() => reply("ok?", "r", {}, 1000, "approval")], "wait", 0],
    ["wait for a pending choice", null, [() => reply("which?", "r", { choice: { status: "pending" } })], "wait", 0],
    ["done once the approval is decided", null, [() => reply("ok?", "r", { status: "approved" }, 1000, "approval")], "done", 0],
    ["queued with its place", { queued: [{ run_id: "r", position: 2 }] }, [], "queued", 2],
    ["queued at place 0 for an ask that waits", { asks: [{ run_id: "r", status: "waiting" }] }, [], "queued", 0],
  ] as const)("%s", (_, state, replies, expected, position) => {
    const first = user("do it", "r");
    const t = buildThreads([first, ...replies.map((make) => make())], state as never).jobList[0];
    expect([t.state, t.position]).toEqual([expected, position]);
  });

  it("a reply that came after its thread's latest ask moves up to follow it", () => {
    const a1 = user("one", "A");
    const b1 = user("two", "B");
    const a2 = reply("answer one", "A");
    const b2 = reply("answer two", "B");
    expect(buildThreads([a1, b1, a2, b2], null).arranged.map((m) => m.text)).toEqual(["one", "answer one", "two", "answer two"]);
  });
});
