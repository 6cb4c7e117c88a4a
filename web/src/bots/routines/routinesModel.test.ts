import { describe, expect, it } from "vitest";
import {
  durationText, money, orderRoutines, type Routine, routineStatus, ruleTimes, tabCounts, tokensText,
} from "./routinesModel";

const NOW = Date.UTC(2026, 11, 16, 10);
const HOUR = 3_600_000;

describe("routine status and tab counts", () => {
  const bots = [{ id: "b1", name: "Sunny", active_run_id: "r9", active_job_id: "j-live" }];
  const cases: [string, Routine, string][] = [
    ["a one-off that ran fine", { id: "o1", frequency: "once", last_run_at: NOW - HOUR, last_status: "ok", enabled: false }, "done"],
    ["a one-off that failed", { id: "o2", frequency: "once", last_run_at: NOW - HOUR, last_status: "failed" }, "look"],
    ["a one-off never run, off, its time gone", { id: "o3", frequency: "once", enabled: false, next_run_at: NOW - HOUR }, "done"],
    ["a one-off still planned", { id: "o4", frequency: "once", enabled: true, next_run_at: NOW + HOUR }, "ok"],
    ["a paused routine that failed", { id: "p1", frequency: "weekly", enabled: false, last_status: "failed" }, "look"],
    ["a routine waiting for the limit", { id: "w1", enabled: true, last_status: "waiting_limit" }, "retry"],
    ["the job its bot runs now", { id: "j-live", bot_id: "b1", enabled: true }, "running"],
    ["a paused one", { id: "p2", enabled: false }, "paused"],
  ];
  it.each(cases)("%s", (_, routine, status) => {
    expect(routineStatus(routine, bots, NOW)).toBe(status);
  });

  it("leaves finished one-offs out of All but counts them under Done", () => {
    const counts = tabCounts(cases.map(([, r]) => routineStatus(r, bots, NOW)));
    expect(counts).toMatchObject({ all: 6, done: 2, look: 2, retry: 1, running: 1, ok: 1, paused: 1 });
  });
});

describe("order", () => {
  const row = (id: string, status: any, next?: number) => ({ routine: { id, next_run_at: next } as Routine, status });
  const rows = [row("none", "ok", NOW + 5 * HOUR), row("cheap", "ok", NOW + HOUR), row("tokens", "paused"), row("dear", "look")];
  const costs = { cheap: { cost_usd: 0.2, avg_ms: 4000 }, dear: { cost_usd: 3 }, tokens: { tokens: 50_000 } };

  it("by API value puts routines without cost data last", () => {
    expect(orderRoutines(rows, "cost", costs).map((r) => r.routine.id)).toEqual(["dear", "cheap", "tokens", "none"]);
  });
  it("by time puts routines without an average last, in the default order", () => {
    expect(orderRoutines(rows, "time", costs).map((r) => r.routine.id)).toEqual(["cheap", "dear", "none", "tokens"]);
  });
  it("without a sort goes by status, then the earliest next run", () => {
    expect(orderRoutines(rows, null, costs).map((r) => r.routine.id)).toEqual(["dear", "cheap", "none", "tokens"]);
  });
});

describe("times of a rule", () => {
  it.each([
    ["FREQ=WEEKLY;BYDAY=MO;BYHOUR=9,17;BYMINUTE=0,30", ["09:00", "09:30", "17:00", "17:30"]],
    ["FREQ=DAILY;BYHOUR=17|FREQ=DAILY;BYHOUR=8;BYMINUTE=5|FREQ=DAILY;BYHOUR=17", ["08:05", "17:00"]],
    ["FREQ=MONTHLY;BYMONTHDAY=1", []],
    ["FREQ=HOURLY", null],
    ["FREQ=DAILY;BYHOUR=9;COUNT=3", null],
    ["DTSTART=20261224T090000;FREQ=DAILY;BYHOUR=9", null],
    ["", null],
  ])("%s", (rule, times) => {
    expect(ruleTimes(rule)).toEqual(times);
  });
});

describe("number formats", () => {
  it.each([[undefined, ""], [0, "$0.00"], [0.004, "<$0.01"], [12.345, "$12.35"], [1234.5, "$1,235"]])("money %s", (v, t) => {
    expect(money(v)).toBe(t);
  });
  it.each([[999, "999"], [1499, "1k"], [2_340_000, "2.3M"], [12_600_000, "13M"]])("tokens %s", (v, t) => {
    expect(tokensText(v)).toBe(t);
  });
  it.each([[59_400, "59s"], [125_000, "2m 05s"], [1_530_000, "26 min"], [3_600_000, "1h"], [5_580_000, "1h 33m"]])("duration %s", (v, t) => {
    expect(durationText(v)).toBe(t);
  });
});
