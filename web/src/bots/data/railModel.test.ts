import { describe, expect, it } from "vitest";
import { drawnOrder, groupBots, type RailBot, railLayout, readRailWidth, stepRailWidth, togglePin } from "./railModel";

const bot = (id: string, extra: Partial<RailBot> = {}): RailBot => ({ id, name: id.toUpperCase(), ...extra });
const crew = (n: number, extra: (i: number) => Partial<RailBot> = () => ({})) =>
  Array.from({ length: n }, (_, i) => bot(`b${i + 1}`, extra(i)));
const layoutOf = (bots: RailBot[], more: Partial<Parameters<typeof railLayout>[0]> = {}) =>
  railLayout({ bots, teams: [], pins: null, waiting: {}, activeId: null, chatShown: true, seeAll: false, find: "", ...more });

describe("compact mode", () => {
  it("six bots show the whole list; seven make the rail compact", () => {
    expect(layoutOf(crew(6)).compact).toBe(false);
    const seven = layoutOf(crew(7, (i) => (i === 3 ? { team: "Lead" } : {})));
    expect(seven.compact).toBe(true);
    if (!seven.compact) return;
    expect(seven.top).toMatchObject({ heading: "Lead", own: false });
    expect(seven.top.bots.map((b) => b.id)).toEqual(["b4"]);
    expect(seven.hidden).toBe(6);
  });

  it("pinning another bot with seven turns the top group into Pinned with both", () => {
    const bots = crew(7, (i) => (i === 3 ? { team: "lead" } : {}));
    const { pins, wasPinned } = togglePin(bots, null, "b1");
    expect([pins, wasPinned]).toEqual([["b4", "b1"], false]);
    const pinned = layoutOf(bots, { pins });
    expect(pinned.compact && pinned.top).toMatchObject({ heading: "Pinned", own: true });
    expect(togglePin(bots, pins, "b4")).toEqual({ pins: ["b1"], wasPinned: true });
  });

  it("pins that name no existing bot fall back to the lead group, else the standard bot", () => {
    const bots = crew(7, (i) => (i === 6 ? { is_standard: true } : {}));
    const layout = layoutOf(bots, { pins: ["gone"] });
    expect(layout.compact && layout.top.bots.map((b) => b.id)).toEqual(["b7"]);
  });

  it("waiting bots form the needs row and the active bot shows alone below", () => {
    const bots = crew(8, (i) => (i === 0 ? { is_standard: true } : {}));
    const layout = layoutOf(bots, { waiting: { b3: { n: 1, oldest: 5 } }, activeId: "b5" });
    expect(layout.compact && layout.needs.map((b) => b.id)).toEqual(["b3"]);
    expect(layout.compact && layout.alone?.id).toBe("b5");
    expect(drawnOrder(layout).map((b) => b.id)).toEqual(["b1", "b3", "b5"]);
    const elsewhere = layoutOf(bots, { activeId: "b5", chatShown: false });
    expect(elsewhere.compact && elsewhere.alone).toBeNull();
  });

  it("see all lists the rest, filtered by the find text without the waiting group", () => {
    const bots = crew(8, (i) => (i === 0 ? { is_standard: true } : i === 2 ? { role: "Writes the newsletter" } : {}));
    const all = layoutOf(bots, { seeAll: true, waiting: { b2: { n: 1, oldest: 1 } } });
    expect(all.compact && all.groups?.map((g) => g.heading)).toEqual(["Waiting for you", "Everyone else"]);
    const found = layoutOf(bots, { seeAll: true, find: "NEWS", waiting: { b3: { n: 1, oldest: 1 } } });
    expect(found.compact && found.groups?.flatMap((g) => g.bots.map((b) => b.id))).toEqual(["b3"]);
    const none = layoutOf(bots, { seeAll: true, find: "zzz" });
    expect(none.compact && none.groups).toEqual([]);
  });
});

describe("grouping", () => {
  it("teams with sub-groups, loose bots and an Other group; empty teams dropped", () => {
    const bots = [bot("a", { team: "t1" }), bot("b", { team: "t1" }), bot("c", { team: "nope" }), bot("d")];
    const teams = [{ id: "t1", name: "Content", groups: [{ name: "Posts", bots: ["a"] }, { name: "Empty", bots: [] }] }, { id: "t2", name: "Ghost" }];
    const groups = groupBots(bots, teams, {});
    expect(groups.map((g) => [g.id, g.heading])).toEqual([["t1", "Content"], ["other", "Other"]]);
    expect(groups[0].subgroups).toEqual([{ id: "t1/Posts", name: "Posts", bots: [bots[0]] }]);
    expect(groups[0].bots.map((b) => b.id)).toEqual(["b"]);
    expect(groups[1].bots.map((b) => b.id)).toEqual(["c", "d"]);
  });

  it("the waiting group comes first, longest waiting first; without teams no heading", () => {
    const bots = [bot("a"), bot("b"), bot("c")];
    expect(groupBots(bots, [], {}).map((g) => g.heading)).toEqual([null]);
    const groups = groupBots(bots, [], { a: { n: 1, oldest: 9 }, c: { n: 2, oldest: 3 } });
    expect(groups[0].bots.map((b) => b.id)).toEqual(["c", "a"]);
    expect(groups[1]).toMatchObject({ heading: "Everyone else", bots: [bots[1]] });
  });
});

describe("rail width", () => {
  it("a stored width outside 200 to 520 counts as none; arrows step by 16 from 300", () => {
    expect([readRailWidth("150"), readRailWidth("600"), readRailWidth(null), readRailWidth("abc"), readRailWidth("240")]).toEqual([null, null, null, null, 240]);
    expect(stepRailWidth(null, 1)).toBe(316);
    expect(stepRailWidth(510, 1)).toBe(520);
    expect(stepRailWidth(205, -1)).toBe(200);
  });
});
