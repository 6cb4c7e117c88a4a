import { describe, expect, it } from "vitest";
import {
  ageText, badgeText, excerpt, faceCountText, isBusy, orderThreads, railFaces, type SpineData, statusLine, threadWord,
  totalWaiting, waitingCount,
} from "./spineModel";

const bot = (id: string, extra: Record<string, unknown> = {}) => ({ id, name: id.toUpperCase(), ...extra });
const item = (id: string, botId: string) => ({ id, kind: "approval", bot: { id: botId }, card: {} });
const thread = (run: string, status?: string, extra: Record<string, unknown> = {}) => ({ run, status, ...extra });

function data(partial: Partial<SpineData>): SpineData {
  return { list: null, overview: null, approvals: null, ...partial };
}

describe("what waits on the user", () => {
  const d = data({
    list: { bots: [bot("a"), bot("b")] },
    approvals: { items: [item("i1", "a"), item("i2", "a"), item("i3", "b")] },
    overview: { bots: { a: [thread("r1", "needs"), thread("r2", "needs"), thread("r3", "needs"), thread("r4", "live")] } },
  });

  it("counts the larger of a bot's items and its threads that need the user", () => {
    expect(waitingCount(d, "a")).toBe(3);
    expect(waitingCount(d, "b")).toBe(1);
    expect(waitingCount(d, "nobody")).toBe(0);
    expect(totalWaiting(d)).toBe(4);
  });

  it("caps the head badge at 99 and a face's counter at 9", () => {
    const cases: [number, string, string][] = [[1, "1", "1"], [9, "9", "9"], [12, "12", "9+"], [99, "99", "9+"], [120, "99+", "9+"]];
    for (const [n, badge, face] of cases) {
      expect(badgeText(n)).toBe(badge);
      expect(faceCountText(n)).toBe(face);
    }
  });

  it("is busy while a bot works or anything waits, whatever was loaded", () => {
    const cases: [string, SpineData, boolean][] = [
      ["nothing loaded", data({}), false],
      ["idle bots", data({ list: { bots: [bot("a")] }, approvals: { items: [] } }), false],
      ["a working bot", data({ list: { bots: [bot("a", { active_run_id: "r1" })] } }), true],
      ["pending approvals on a bot", data({ list: { bots: [bot("a", { pending_approvals: 1 })] } }), true],
      ["an item in the list", data({ approvals: { items: [item("i", "x")] } }), true],
    ];
    for (const [what, given, busy] of cases) expect(isBusy(given), what).toBe(busy);
  });
});

describe("the rail's faces", () => {
  it("shows the pins in pin order, then the other bots that wait", () => {
    const d = data({
      list: { bots: [bot("a"), bot("b"), bot("c"), bot("d"), bot("e", { pending_approvals: 2 })], rail_pins: ["c", "gone", "a"] },
      approvals: { items: [item("i", "d")] },
    });
    const faces = railFaces(d);
    expect(faces.top.map((b) => b.id)).toEqual(["c", "a"]);
    expect(faces.waiting.map((b) => b.id)).toEqual(["d", "e"]);
  });

  it("with no pins and no lead or standard bot shows only the waiting bots", () => {
    const d = data({
      list: { bots: [bot("a"), bot("b")], rail_pins: [] },
      overview: { bots: { b: [thread("r", "needs")] } },
    });
    expect(railFaces(d)).toEqual({ top: [], waiting: [d.list!.bots[1]] });
  });

  it("falls back to the standard bot when nothing is pinned", () => {
    const d = data({ list: { bots: [bot("a"), bot("s", { is_standard: true })], rail_pins: null } });
    expect(railFaces(d).top.map((b) => b.id)).toEqual(["s"]);
  });
});

describe("the card's texts", () => {
  const now = Date.UTC(2026, 0, 10, 12, 0, 0);

  it("orders threads needs, live, unread, queued, then the rest, keeping ties in place", () => {
    const threads = [
      thread("q", "queued"), thread("l", "live"), thread("n", "needs"), thread("d", "done", { unread: true }),
      thread("old", "done"), thread("n2", "needs"),
    ];
    expect(orderThreads(threads).map((t) => t.run)).toEqual(["n", "n2", "l", "d", "q", "old"]);
  });

  it("names a thread's state, or its age", () => {
    const cases: [Record<string, unknown>, string][] = [
      [thread("r", "needs"), "Needs you"],
      [thread("r", "live"), "Working"],
      [thread("r", "queued"), "Queued"],
      [thread("r", "done", { unread: true, at: now }), "New"],
      [thread("r", "done", { at: now - 3 * 3600_000 }), "3h"],
      [thread("r", undefined, {}), ""],
    ];
    for (const [t, word] of cases) expect(threadWord(t as never, now)).toBe(word);
  });

  it("tells an age in the largest whole unit, rounding at each step", () => {
    const cases: [unknown, string][] = [
      [now - 59_400, "now"], [now - 89_000, "1m"], [now - 90_000, "2m"], [now + 60_000, "now"],
      [now - 59 * 60_000, "59m"], [now - 89 * 60_000, "1h"], [now - 23 * 3600_000, "23h"],
      [now - 36 * 3600_000, "2d"], [new Date(now - 5 * 60_000).toISOString(), "5m"], [undefined, ""], ["soon", ""],
    ];
    for (const [at, text] of cases) expect(ageText(at, now), String(at)).toBe(text);
  });

  it("reads a message as one plain line of at most 180 characters", () => {
    expect(excerpt("**Done**: see [the report](https://x.test/a_b)\n\n```js\nlet x = 1;\n```\n> quoted | piped")).toBe(
      "Done: see the report quoted piped",
    );
    const long = excerpt(`${"word ".repeat(35)}  ${"x".repeat(30)}`);
    expect(long.length).toBeLessThanOrEqual(182);
    expect(long.endsWith("...")).toBe(true);
    expect(excerpt(`${"a".repeat(178)} bcd`)).toBe(`${"a".repeat(178)}...`);
    expect(excerpt("x".repeat(180))).toBe("x".repeat(180));
  });

  it("says what the bot is doing under its name", () => {
    const working = bot("a", { active_run_id: "r1" });
    const cases: [string, SpineData, ReturnType<typeof bot>, string, string][] = [
      ["two live threads", data({ overview: { bots: { a: [thread("1", "live"), thread("2", "live")] } } }), working, "Working on 2 things", "working"],
      ["one live thread", data({ overview: { bots: { a: [thread("1", "live", { title: "Report" })] } } }), working, "Working: Report", "working"],
      ["no live thread", data({}), working, "Working", "working"],
      ["approvals", data({ approvals: { items: [item("i", "a"), item("j", "a")] } }), bot("a"), "2 waiting on you", "look"],
      ["paused", data({}), bot("a", { paused: true }), "Paused", ""],
      ["last message", data({}), bot("a", { last_message: { created_at: now - 2 * 3600_000 } }), "Idle, last active 2h ago", ""],
      ["idle", data({}), bot("a"), "Idle", ""],
    ];
    for (const [what, d, b, text, tone] of cases) expect(statusLine(d, b as never, now), what).toEqual({ text, tone });
  });
});
