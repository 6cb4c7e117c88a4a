import { act, render, screen, waitFor } from "@testing-library/react";
import { claudeStatus } from "../../testing/aiChoice";
import { fakeRoutes } from "./aiTesting";
import { ClaudeBlock, versionText } from "./ClaudeBlock";
import { choreDescription, SmallJobsChoice } from "./SmallJobsChoice";

describe("the Claude block", () => {
  it.each([
    ["2.1.4 (Claude Code)", "2.1.4"],
    ["2.1.4 (claude code) beta", "2.1.4 beta"],
    ["2.1.4", "2.1.4"],
  ])("the version %s reads %s", (version, text) => {
    expect(versionText(version)).toBe(text);
  });

  it("not signed in: the sign-in line and no Test it", async () => {
    const routes = fakeRoutes({ bots_claude_status: claudeStatus({
      ok: false, summary: "Claude Code 2.1.4 (Claude Code)",
      steps: [{ id: "signed_in", label: "Signed in", ok: false, skipped: false, detail: "" }],
      error: { code: "not_signed_in", action: "signin", message: "Claude Code is not signed in.", hint: "Sign in once in a terminal, then check again." },
    }) });
    render(<ClaudeBlock call={routes.call} />);
    expect(await screen.findByText("Claude Code is not signed in.")).toBeTruthy();
    expect(screen.getByText("Claude Code 2.1.4")).toBeTruthy();
    expect(screen.getByText(/, and sign in\. Then come back and check again\./)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Test it" })).toBeNull();
    expect(routes.sent("bots_claude_status")).toEqual([{ fresh: false, tiny: false }]);
  });

  it("a failed call reads as not ok with its message", async () => {
    render(<ClaudeBlock call={fakeRoutes({}).call} />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/^not available: bots_claude_status/);
  });
});

describe("the small jobs choice", () => {
  const state = { held: false, setting: "auto", auto: { label: "Claude Haiku" }, options: [{ value: "codex:gpt-5-mini", label: "GPT-5 mini", ai_name: "ChatGPT" }] };

  it.each([
    ["off", "Off: each bot's own model writes them, which uses more of your plan."],
    ["codex:gpt-5-mini", "Always GPT-5 mini."],
    ["grok:gone", "Auto, using Claude Haiku. The cheapest current model of a plan you linked, so long replies get their summary without using your bot's bigger model."],
  ])("%s is described as %s", (setting, text) => {
    expect(choreDescription({ ...state, setting })).toBe(text);
  });

  it.each([["open_model", false], ["own", false], ["codex", true]])("with the mode %s it shows: %s", async (mode, shows) => {
    const routes = fakeRoutes({ bots_chore_get: state });
    render(<SmallJobsChoice mode={mode} call={routes.call} />);
    if (shows) expect(await screen.findByText("Short summaries of long replies")).toBeTruthy();
    else {
      await waitFor(() => expect(routes.sent("bots_chore_get")).toHaveLength(1));
      await act(async () => {});
      expect(screen.queryByText("Short summaries of long replies")).toBeNull();
    }
  });
});
