import { actionTitle, detailLine, groupByDay, listFilter, whoDidIt } from "./auditView";

const base = { chip: "all", actor: null, showRuns: false, search: "", limit: 100 };
const ALL_HIDDEN = ["bot.run.started", "bot.run.finished", "access.agent_read", "bot.tool.called", "system.log_purged"];

describe("the list filter", () => {
  it.each([
    ["all hides runs, reads and purges", base, { excludeActions: ALL_HIDDEN, limit: 100 }],
    ["all with runs shown hides only reads and purges", { ...base, showRuns: true },
      { excludeActions: ["access.agent_read", "bot.tool.called", "system.log_purged"], limit: 100 }],
    ["bot reads lists the reads all hides", { ...base, chip: "reads", showRuns: true },
      { actions: ["access.agent_read", "bot.tool.called"], limit: 100 }],
    ["an actor and a trimmed search", { ...base, chip: "keys", actor: "Scout", search: "  rotate ", limit: 200 },
      { category: "credential", actorName: "Scout", q: "rotate", limit: 200 }],
    ["a blank search is no search", { ...base, chip: "forget", search: "   " }, { action: "memory.forget", limit: 100 }],
  ])("%s", (_case, choice, filter) => {
    expect(listFilter(choice)).toEqual(filter);
  });
});

describe("what a row says", () => {
  it.each([
    ["memory.forget", "Memory forgotten"],
    ["bots.custom_thing", "Custom thing"],
    ["bot.run.paused_now", "Run paused now"],
    ["plain", "plain"],
    [undefined, "Activity"],
  ])("%s is titled %s", (action, title) => {
    expect(actionTitle(action)).toBe(title);
  });

  it.each([
    [{ actorType: "agent", actorName: "Scout" }, "Scout"],
    [{ actorType: "agent", targetType: "bot", targetLabel: "Ops" }, "Ops"],
    [{ actorType: "agent" }, "A bot"],
    [{ actorType: "system", actorName: "cron" }, "Tavro"],
    [{ actorType: "user", actorName: "Ada" }, "Ada"],
    [{}, "You"],
  ])("%o was done by %s", (event, who) => {
    expect(whoDidIt(event)).toBe(who);
  });

  it.each([
    [{ action: "bot.tool.called", detail: { tool: "open_file", summary: "notes.md" } }, "open_file: notes.md"],
    [{ action: "bot.tool.called", detail: { summary: "notes.md" } }, "notes.md"],
    [{ action: "access.agent_read", detail: { tool: "search_notes" } }, "Used search notes"],
    [{ action: "bot.run.finished", detail: { status: "error" } }, "Didn't finish"],
    [{ action: "bot.run.finished", detail: { status: "ok" } }, "Done"],
    [{ action: "memory.forget", targetType: "memory", targetLabel: "Tea first" }, "Tea first"],
    [{ action: "x.y", targetType: "bot", targetLabel: "Ops", detail: "by hand" }, "by hand"],
    [{ action: "x.y", detail: { a: 1 } }, ""],
  ])("%o has the detail line %s", (event, line) => {
    expect(detailLine(event)).toBe(line);
  });
});

describe("days", () => {
  const now = new Date(2026, 5, 10, 15, 0).getTime();
  const at = (day: number, hour: number) => ({ ts: new Date(2026, 5, day, hour).getTime() });

  it("groups by local day, newest first, with an empty today only when asked", () => {
    const events = [at(8, 9), at(9, 23), at(9, 1)];
    expect(groupByDay(events, now, true).map((d) => [new Date(d.start).getDate(), d.events.length])).toEqual([[10, 0], [9, 2], [8, 1]]);
    expect(groupByDay(events, now, false).map((d) => new Date(d.start).getDate())).toEqual([9, 8]);
  });
});
