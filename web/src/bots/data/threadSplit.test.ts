import { describe, expect, it } from "vitest";
import { buildThreads, type BotMessage, type RunState } from "./threadModel";
import { emptyOverlay, mergeMarks, type Overlay, rollBackOverlay, setOverlay } from "./threadOverlay";
import { nextWakeDelay, type RailThread, snoozeUntil, splitThreads, threadAge } from "./threadSplit";

const MIN = 60_000;
const DAY = 24 * 60 * MIN;
const NOW = new Date(2026, 11, 16, 12, 0).getTime();

let nextId = 1;
const ask = (run: string, at: number, text = `ask ${run}`): BotMessage => ({ id: nextId++, role: "user", text, run_id: run, created_at: at, data: { run_id: run } });
const answer = (run: string, at: number, kind?: string): BotMessage => ({ id: nextId++, role: "assistant", text: "x", run_id: run, created_at: at, kind, data: {} });

function split(messages: BotMessage[], state: RunState | null, opts: { settleDays?: number; open?: string | null; overlay?: Overlay; closed?: Record<string, number>; now?: number } = {}) {
  const threads = buildThreads(messages, state).jobList;
  return splitThreads({
    threads,
    marks: mergeMarks(state, opts.overlay ?? emptyOverlay("b"), "b", opts.closed ?? {}),
    now: opts.now ?? NOW,
    settleDays: opts.settleDays ?? 7,
    openRun: opts.open ?? null,
    needsLive: () => false,
    woken: new Set(),
  });
}
const runs = (list: RailThread[]) => list.map((t) => t.run);

describe("settling on a fixed now", () => {
  it("a finished, read thread that is not open settles 15 minutes after its last message", () => {
    const lists = split([ask("old", NOW - 20 * MIN), ask("fresh", NOW - 5 * MIN)], null);
    expect(runs(lists.settled)).toEqual(["old"]);
    expect(runs(lists.rail)).toEqual(["fresh"]);
  });

  it("the open thread, an unread one and a pinned one stay on the rail", () => {
    const state = { unread: { u: NOW - DAY }, pins: { p: NOW - 9 * DAY } };
    const lists = split([ask("o", NOW - DAY), ask("u", NOW - DAY), ask("p", NOW - 9 * DAY)], state, { open: "o" });
    expect(runs(lists.rail).sort()).toEqual(["o", "p", "u"]);
  });

  it("with the settle preference 0 nothing settles by age or by being seen", () => {
    expect(split([ask("a", NOW - 40 * DAY)], null, { settleDays: 0 }).settled).toEqual([]);
  });

  it("a waiting thread settles only after the settle time", () => {
    const waiting = (at: number) => [ask("w", at), answer("w", at, "approval")];
    expect(runs(split(waiting(NOW - 6 * DAY), null).rail)).toEqual(["w"]);
    expect(runs(split(waiting(NOW - 8 * DAY), null).settled)).toEqual(["w"]);
  });

  it("a pinned thread sorts above a thread that needs the user", () => {
    const msgs = [ask("n", NOW - MIN), answer("n", NOW - MIN, "approval"), ask("p", NOW - 2 * MIN)];
    const lists = split(msgs, { pins: { p: NOW - 2 * MIN } });
    expect(runs(lists.rail)).toEqual(["p", "n"]);
    expect(lists.rail.map((t) => t.status)).toEqual(["done", "needs"]);
  });

  it("closed threads settle; one reopened locally (stamp 0) is not closed", () => {
    const state = { closed: { c: NOW - MIN } };
    const msgs = [ask("c", NOW - 2 * MIN)];
    expect(runs(split(msgs, state).settled)).toEqual(["c"]);
    expect(runs(split(msgs, state, { closed: { c: 0 } }).rail)).toEqual(["c"]);
    expect(runs(split(msgs, { ...state, live: { run_id: "c" } }).rail)).toEqual(["c"]);
  });
});

describe("snooze and wake on a fixed now", () => {
  const snoozed = (entry: unknown[], msgs: BotMessage[], state: RunState = {}) =>
    split(msgs, { ...state, snooze: { s: entry } });

  it("a snoozed thread stays snoozed until its time", () => {
    const msgs = [ask("s", NOW - 2 * MIN)];
    expect(runs(snoozed([NOW + MIN, NOW - MIN, 0], msgs).snoozed)).toEqual(["s"]);
    expect(runs(snoozed([NOW - 1, NOW - MIN, 0], msgs).rail)).toEqual(["s"]);
  });

  it("Until it needs me wakes when a reply asks for approval", () => {
    const quiet = [ask("s", NOW - 2 * MIN)];
    expect(snoozed([0, NOW - MIN, 0], quiet).snoozed).toHaveLength(1);
    const asking = [ask("s", NOW - 2 * MIN), answer("s", NOW - 2 * MIN, "approval")];
    expect(runs(snoozed([0, NOW - MIN, 0], asking).rail)).toEqual(["s"]);
  });

  it("a thread snoozed while working wakes when the work ends, not while it still works", () => {
    const msgs = [ask("s", NOW - 2 * MIN)];
    expect(snoozed([0, NOW - MIN, 1], msgs, { live: { run_id: "s" } }).snoozed).toHaveLength(1);
    expect(runs(snoozed([0, NOW - MIN, 1], msgs).rail)).toEqual(["s"]);
  });

  it("new messages after the snooze wake it", () => {
    expect(runs(snoozed([0, NOW - 5 * MIN, 0], [ask("s", NOW - MIN)]).rail)).toEqual(["s"]);
  });

  it("snoozed threads sort by until, Until needed last", () => {
    const msgs = [ask("a", NOW - 9 * MIN), ask("b", NOW - 9 * MIN), ask("c", NOW - 9 * MIN)];
    const lists = split(msgs, { snooze: { a: [0, NOW - MIN, 0], b: [NOW + 9 * MIN, NOW - MIN, 0], c: [NOW + MIN, NOW - MIN, 0] } });
    expect(runs(lists.snoozed)).toEqual(["c", "b", "a"]);
  });

  it.each([
    ["1h", new Date(2026, 11, 16, 13, 0)],
    ["3h", new Date(2026, 11, 16, 15, 0)],
    ["tomorrow", new Date(2026, 11, 17, 9, 0)],
    ["monday", new Date(2026, 11, 21, 9, 0)],
  ] as const)("the choice %s snoozes until %s", (choice, until) => expect(snoozeUntil(choice, NOW)).toBe(until.getTime()));

  it("Tomorrow at 23:30 is the next calendar day; Next Monday on a Monday is a week on", () => {
    expect(snoozeUntil("tomorrow", new Date(2026, 11, 16, 23, 30).getTime())).toBe(new Date(2026, 11, 17, 9).getTime());
    expect(snoozeUntil("monday", new Date(2026, 11, 21, 8).getTime())).toBe(new Date(2026, 11, 28, 9).getTime());
    expect(snoozeUntil("needs", NOW)).toBe(0);
  });

  it("the next look at the snoozed list is between 1 s and 5 min away", () => {
    const t = (until: number) => ({ snoozedUntil: until }) as RailThread;
    expect(nextWakeDelay([t(NOW + 10_000)], NOW)).toBe(10_500);
    expect(nextWakeDelay([t(NOW + 100)], NOW)).toBe(1000);
    expect(nextWakeDelay([t(0), t(NOW + DAY)], NOW)).toBe(5 * MIN);
  });

  it.each([[30_000, "now"], [5 * MIN + 1, "5m"], [3 * 60 * MIN, "3h"], [2 * DAY, "2d"]])("a row %d ms old reads %s", (age, text) =>
    expect(threadAge(NOW - age, NOW)).toBe(text));
});

describe("the overlay", () => {
  it("a local change shows at once and yields to a newer server entry", () => {
    const local = setOverlay(emptyOverlay(), "b", "pins", ["r"], NOW, NOW);
    expect(mergeMarks({ pins: {} }, local, "b", {}).pins).toEqual({ r: NOW });
    expect(mergeMarks({ pins: { r: NOW + 1 } }, local, "b", {}).pins).toEqual({ r: NOW + 1 });
    const unpin = setOverlay(emptyOverlay(), "b", "pins", ["r"], null, NOW);
    expect(mergeMarks({ pins: { r: NOW - 5 } }, unpin, "b", {}).pins).toEqual({});
    expect(mergeMarks({ names: { r: ["Server", NOW + 5] } }, setOverlay(emptyOverlay(), "b", "names", ["r"], ["Mine", NOW], NOW), "b", {}).names)
      .toEqual({ r: ["Server", NOW + 5] });
  });

  it("an entry for another bot starts a fresh overlay, and another bot's overlay is not applied", () => {
    const first = setOverlay(emptyOverlay(), "a", "pins", ["r"], NOW, NOW);
    const second = setOverlay(first, "b", "keep", ["k"], NOW, NOW);
    expect(second.pins).toEqual({});
    expect(mergeMarks(null, second, "a", {}).keep).toEqual({});
  });

  it("rolling back takes away only the entry set at that moment", () => {
    const set = setOverlay(emptyOverlay(), "b", "pins", ["r", "s"], NOW, NOW);
    const later = setOverlay(set, "b", "pins", ["s"], NOW + 5, NOW + 5);
    expect(rollBackOverlay(later, "b", "pins", ["r", "s"], NOW).pins).toEqual({ s: { v: NOW + 5, at: NOW + 5 } });
  });
});
