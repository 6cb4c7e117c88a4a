import { describe, expect, it } from "vitest";
import { botPreviewLine, fileSize, initials, nextRunText, scheduleText, snippet, timeSince, timeUntil } from "./botTexts";

const rule = (rrule: string, when = "") => scheduleText({ when, schedule: { rrule } });

describe("schedule text of a routine", () => {
  it.each([
    ["FREQ=WEEKLY;BYDAY=MO;BYHOUR=9", "Every Monday at 09:00"],
    ["FREQ=MONTHLY;BYMONTHDAY=1,15", "Monthly on the 1st and 15th"],
    ["FREQ=MONTHLY;BYMONTHDAY=2,3,11,22;BYHOUR=8;BYMINUTE=5", "Monthly on the 2nd, 3rd, 11th and 22nd at 08:05"],
    ["FREQ=DAILY;BYHOUR=9|FREQ=DAILY;BYHOUR=17;BYMINUTE=30", "Daily at 09:00 and 17:30"],
    ["FREQ=DAILY;BYHOUR=8|FREQ=DAILY;BYHOUR=12|FREQ=DAILY;BYHOUR=18", "Daily at 08:00, 12:00 and 18:00"],
    ["FREQ=DAILY;BYHOUR=8|FREQ=DAILY;BYHOUR=11|FREQ=DAILY;BYHOUR=14|FREQ=DAILY;BYHOUR=17", "4 times a day"],
    ["FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYHOUR=7;BYMINUTE=30", "Weekdays at 07:30"],
    ["FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR,SA,SU", "Daily"],
    ["FREQ=WEEKLY;BYDAY=TU,TH", "Tue, Thu"],
    ["FREQ=WEEKLY", "Weekly"],
    ["freq=minutely; interval=15", "Every 15 minutes"],
    ["FREQ=MINUTELY", "Every minute"],
    ["FREQ=HOURLY;INTERVAL=2", "Every 2 hours"],
    ["FREQ=DAILY;INTERVAL=3;BYHOUR=6", "Every 3 days at 06:00"],
  ])("%s reads %s", (rrule, text) => expect(rule(rrule)).toBe(text));

  it("falls back to the routine's own words, else a plain phrase", () => {
    expect(rule("BYHOUR=9", "every morning")).toBe("Every morning");
    expect(rule("FREQ=YEARLY", "")).toBe("On a schedule");
    expect(rule("FREQ=DAILY;BYHOUR=9|FREQ=WEEKLY", "twice")).toBe("Twice");
    expect(scheduleText({ when: "mondays" })).toBe("Mondays");
  });

  it("reads a one-off rule as its date and time", () => {
    expect(rule("DTSTART=20261216T0930;COUNT=1")).toMatch(/^Once, \S+ 16 \S+ at 09:30$/);
    expect(rule("DTSTART=soon;COUNT=1", "later")).toBe("Later");
  });
});

describe("one-line texts", () => {
  it("snippet takes the first non-empty line without Markdown marks", () => {
    expect(snippet("\n**Hello** world\nsecond")).toBe("Hello world");
    expect(snippet("a".repeat(120))).toBe(`${"a".repeat(89)}…`);
    expect(snippet("> `code`", 110)).toBe("code");
    expect(snippet(undefined)).toBe("");
  });

  it.each([
    ["Ada Lovelace", "AL"],
    ["ada.lovelace@example.com", "AL"],
    ["solo", "S"],
    ["  ", "?"],
  ])("initials of %j are %s", (text, out) => expect(initials(text)).toBe(out));


  it("file sizes", () => {
    expect([fileSize(512), fileSize(2048), fileSize(3 * 1024 * 1024 + 200_000)]).toEqual(["512 B", "2 KB", "3.2 MB"]);
  });

  it("a bot's preview line", () => {
    expect(botPreviewLine({ active_run_id: "r1", role: "Helper" })).toBe("Working on it…");
    expect(botPreviewLine({ role: "Helper" })).toBe("Helper");
    expect(botPreviewLine({})).toBe("Say hello");
    expect(botPreviewLine({ last_message: { kind: "routine", data: { status: "error", job_name: "Digest" } } })).toBe("Digest didn't finish");
    expect(botPreviewLine({ last_message: { kind: "routine", data: {} } })).toBe("Routine ran");
    expect(botPreviewLine({ last_message: { role: "user", text: "# Plan the week" } })).toBe("You: Plan the week");
    expect(botPreviewLine({ role: "r", last_message: { role: "bot", text: "", data: { brief: "Sent 3 posts" } } })).toBe("Sent 3 posts");
  });
});

describe("time phrases on a fixed now", () => {
  const now = new Date(2026, 11, 16, 10, 0).getTime();
  const min = 60_000;

  it("time since", () => {
    expect(timeSince(now - 30_000, now)).toBe("just now");
    expect(timeSince(now - 5 * min, now)).toBe("5 min ago");
    expect(timeSince(now - 3 * 60 * min, now)).toBe("3 hr ago");
    expect(timeSince(now - 30 * 60 * min, now)).toMatch(/^Yesterday, /);
  });

  it("time until", () => {
    expect(timeUntil(0, now)).toBe("");
    expect(timeUntil(now + 20_000, now)).toBe("in a moment");
    expect(timeUntil(now + 25 * min, now)).toBe("in 25 min");
    expect(timeUntil(now + 61 * min, now)).toBe("in 1 hour");
    expect(timeUntil(now + 5 * 60 * min, now)).toBe("in 5 hours");
    expect(timeUntil(now + 13 * 60 * min, now)).toMatch(/^today at /);
    expect(timeUntil(now + 24 * 60 * min, now)).toMatch(/^tomorrow at /);
  });

  it("next-run text", () => {
    expect(nextRunText(now + 10 * min, now)).toBe("in a few minutes");
    expect(nextRunText(now + 60 * min, now)).toBe("today 11:00");
    expect(nextRunText(new Date(2026, 11, 17, 8, 5).getTime(), now)).toBe("tomorrow 08:05");
    expect(nextRunText(new Date(2026, 11, 19, 9, 0).getTime(), now)).toMatch(/^\S+ 09:00$/);
    expect(nextRunText(new Date(2026, 11, 30, 9, 0).getTime(), now)).toMatch(/^30 \S+ 09:00$/);
  });
});
