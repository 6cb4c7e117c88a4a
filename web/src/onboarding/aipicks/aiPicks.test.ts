import { botModeToSet, botsTitle, preselect, thingsToBringIn } from "./aiPicks";

const detect = (...installed: string[]) => Object.fromEntries(installed.map((id) => [id, { installed: true }]));
const ticked = (picks: Record<string, boolean>) => Object.keys(picks).filter((id) => picks[id]);

describe("the AI picks", () => {
  it.each([
    ["found AIs, nothing stored", detect("codex", "hermes"), null, ["codex", "hermes"]],
    ["last picks over what is found", detect("claude_code"), '["codex","grok"]', ["codex", "grok"]],
    ["an empty stored list", detect("codex"), "[]", ["claude_code"]],
    ["stored text that is not JSON", detect("codex"), "{oops", ["codex"]],
    ["Grok Bot alone counts for Grok", detect("grok_bot"), null, ["grok"]],
    ["nothing found", {}, null, ["claude_code"]],
  ])("%s", (_case, answer, stored, expected) => {
    expect(ticked(preselect(answer, stored, false))).toEqual(expected);
  });

  it("ignores the stored picks in demo mode", () => {
    expect(ticked(preselect(detect("codex"), '["grok"]', true))).toEqual(["codex"]);
  });

  it.each([
    ["open_model", ["codex"], null],
    ["codex", ["claude_code", "codex"], null],
    ["claude_code", ["grok"], "grok"],
    [undefined, ["codex", "claude_code"], "claude_code"],
    ["codex", [], null],
  ])("a bot AI mode of %j with %j ready becomes %j", (current, ready, expected) => {
    expect(botModeToSet(current, ready)).toBe(expected);
  });

  it("names what comes in", () => {
    expect(thingsToBringIn(3, 1)).toBe("3 bots and 1 app");
    expect(thingsToBringIn(0, 2)).toBe("2 apps");
    expect(botsTitle({ looking: false, bots: 1, apps: 0, stepLeft: true })).toBe("We found 1 bot");
    expect(botsTitle({ looking: false, bots: 0, apps: 0, stepLeft: false })).toBe("You're ready to go");
  });
});
