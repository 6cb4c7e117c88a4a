import { briefParts, limitView, markerText, questionInBrief, stepGroups, tookLine } from "./cardTexts";

describe("step groups", () => {
  it("group by label, count, and show a running step over a later done one", () => {
    const groups = stepGroups([
      { name: "read_file", status: "running" },
      { name: "read_file", status: "done", summary: "read a.md" },
      { name: "mcp__google_calendar__list_events", status: "done" },
    ]);
    expect(groups).toEqual([
      { label: "Read file", count: 2, status: "running", summary: "read a.md" },
      { label: "Google Calendar: list events", count: 1, status: "done", summary: "" },
    ]);
  });

  it("show only the last six groups", () => {
    const steps = Array.from({ length: 8 }, (_, i) => ({ name: `tool_${i}`, status: "done" }));
    expect(stepGroups(steps).map((g) => g.label)).toEqual(["Tool 2", "Tool 3", "Tool 4", "Tool 5", "Tool 6", "Tool 7"]);
  });
});

it("a brief keeps its list items together and moves heads-up lines aside", () => {
  expect(briefParts("Done.\n- one\n- two\n\n**Heads up: the venue closes at 6.\nThanks")).toEqual({
    main: "Done.\n\n- one\n- two\n\nThanks",
    aside: "**Heads up: the venue closes at 6.",
  });
});

it.each([
  ["Which venue should I book?", "Which venue?", true],
  ["I found two. Which venue do you want.", "Which venue do you want?", true],
  ["I found two venues.", "Which one?", false],
])("the brief %j already asks %j: %s", (brief, question, asked) => {
  expect(questionInBrief(brief, question)).toBe(asked);
});

describe("usage-limit card states", () => {
  const at = (t: number) => `T${t}`;
  it.each([
    ["retried", { retried: true, resumed_at: 5 }, { form: "done", line: "Hit the plan limit, picked it up again at T5." }],
    ["failed over while retrying", { retry_at: 9, error: { failover: { from: "Claude", to: "Codex" } } },
      { form: "done", line: "Claude hit its plan limit. Continued on Codex." }],
    ["retrying, reset known", { retry_at: 9 }, { form: "card", retrying: true, line: "Paused until T9, I'll pick it up then." }],
    ["retrying, reset guessed", { retry_at: 9, retry_known: false },
      { form: "card", retrying: true, line: "Reset time unknown. I'll try again at T9, and keep trying." }],
    ["cancelled", { retry_at: 9, retry_cancelled: true },
      { form: "card", retrying: false, line: "Won't resume by itself. Try again when you're ready." }],
    ["no retry", { error: { hint: "Wait for your plan to reset." } }, { form: "card", retrying: false, line: "Wait for your plan to reset." }],
  ])("%s", (_what, data, view) => {
    expect(limitView(data, at, at)).toEqual(view);
  });
});

it.each([
  [{ reason: "moved", model: "Opus", how: "handover" }, "Moved to Opus. It brought the goal, decisions and last few turns along."],
  [{ reason: "model", carried: 1 }, "Switched to another model. I kept the last message in mind."],
  [{ reason: "account", model: "Work", carried: 3 }, "Continued on Work, a fresh session on that account. I kept the last 3 messages in mind."],
  [{ reason: "rotated" }, "Fresh start."],
])("the restart marker %j", (data, text) => {
  expect(markerText(data).text).toBe(text);
});

it("the rotated marker names the session's size when known", () => {
  expect(markerText({ reason: "rotated", tokens: 181_400 }).tip).toBe(
    "The previous session got too long (181k tokens), so this reply started a new one with the latest messages handed over.",
  );
});

it.each([
  [{ took_ms: 900 }, null],
  [{ took_ms: 185_000 }, { text: "took 3m 5s", tip: "From start to finished reply" }],
  [{ took_ms: 12_000, ai: "codex", account: { label: "Work" } }, { text: "took 12s · on ChatGPT · Work", tip: "Answered by ChatGPT · Work" }],
])("the took line of %j", (data, line) => {
  expect(tookLine(data)).toEqual(line);
});
