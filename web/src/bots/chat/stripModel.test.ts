import type { Thread } from "../data/threadModel";
import { headerLabel } from "./ThreadHeader";
import { stripShown, stripTabs, tabLabel, visibleTabs } from "./stripModel";

const t = (run: string, state: Thread["state"], position = 0): Thread =>
  ({ run, runs: [run], asks: [], replies: [], at: 0, title: run, state, from: null, position });

describe("the task strip", () => {
  it("shows for two unfinished threads, not for one with nothing in focus or finished lately", () => {
    expect(stripShown([t("a", "live")], null, [], false)).toBe(false);
    expect(stripShown([t("a", "live"), t("b", "queued", 1)], null, [], false)).toBe(true);
    expect(stripShown([t("a", "live")], "a", [], false)).toBe(true);
    expect(stripShown([t("a", "live"), t("b", "done")], null, ["b"], false)).toBe(true);
  });

  it("orders needs, live, queued by place, then done", () => {
    const tabs = stripTabs([t("d", "done"), t("q3", "queued", 3), t("l", "live"), t("q1", "queued", 1), t("w", "wait")], ["d"], false);
    expect(tabs.map((x) => `${x.thread.run}:${x.display}`)).toEqual(["w:needs", "l:live", "q1:queued", "q3:queued", "d:done"]);
  });

  it.each([
    ["needs", 0, null, "Needs you"],
    ["live", 0, "Reading the sheet", "Reading the sheet"],
    ["live", 0, null, "Working"],
    ["queued", 1, null, "Next"],
    ["queued", 3, null, "3 in line"],
    ["done", 0, null, "Done"],
  ] as const)("a %s tab at place %i reads %j", (display, position, line, label) => {
    expect(tabLabel(display, position, line)).toBe(label);
  });

  it("a focused thread outside the ones that fit takes the last visible place", () => {
    const tabs = ["a", "b", "c", "d", "e"].map((run) => ({ thread: t(run, "live") }));
    const { shown, rest } = visibleTabs(tabs, 3, "e");
    expect(shown.map((x) => x.thread.run)).toEqual(["a", "b", "e"]);
    expect(rest.map((x) => x.thread.run)).toEqual(["c", "d"]);
  });
});

it.each([
  [null, true, false, "New"],
  [t("a", "wait"), false, false, "Needs you"],
  [t("a", "live"), false, true, "Needs you"],
  [t("a", "live"), false, false, "Working"],
  [t("a", "queued", 2), false, false, "In line"],
  [t("a", "done"), false, false, "Done"],
])("the thread header of %j reads its state", (job, isNew, needs, label) => {
  expect(headerLabel(job, isNew, needs)).toBe(label);
});
