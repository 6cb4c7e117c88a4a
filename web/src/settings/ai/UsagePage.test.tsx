import { act, fireEvent, render, screen } from "@testing-library/react";
import { botUsageText } from "./BotUsageLine";
import { fakeRoutes } from "./aiTesting";
import { USAGE_POLL_MS } from "./UsagePoller";
import { UsagePage } from "./UsagePage";
import { footerText, rowShares, usageModelLabel } from "./usageModel";

vi.mock("../../models/PlanUsage", () => ({ PlansSection: () => <div>Your plans</div> }));

const total = (patch: Record<string, unknown> = {}) => ({ tokens: 0, cost_usd: null, est: {}, runs: 0, tracked: 0, ...patch });
const answer = {
  windows: { today: total(), d7: total({ tokens: 1500, runs: 2, tracked: 2, cost_usd: 0.25 }), d30: total({ tokens: 1500, runs: 2, tracked: 2, cost_usd: 0.25 }) },
  by_day: [{ day: "2026-12-15", tokens: 1500, cost_usd: 0.25 }],
  by_bot: [{ id: "b1", name: "Ada", runs: 1, tokens: 1000, tracked: 1, cost_usd: 0.2 }, { id: "gone", name: null, runs: 1, tokens: 500, tracked: 1 }],
  more_bots: 0,
  by_model: [{ id: "unknown", ai: "open_model", runs: 2, tokens: 1500, tracked: 2 }],
};

describe("the usage texts", () => {
  it.each([
    [{ runs: 10, tracked: 7 }, / 3 runs didn't report usage \(ChatGPT reports tokens only; live sessions and scripts report none\)\.$/],
    [{ runs: 2, tracked: 1 }, / 1 run didn't report usage/],
    [{ runs: 2, tracked: 2, est: { EUR: 0.5 } }, / Amounts marked est\. are estimated from the model's list price\.$/],
    [{ runs: 2, tracked: 2 }, /you don't pay this\.$/],
  ])("the footer for %o", (d30, text) => {
    expect(footerText(total(d30))).toMatch(text);
  });

  it("shares rows by tokens as soon as one row with tokens has no cost", () => {
    expect(rowShares([{ tokens: 100, cost_usd: 2 }, { tokens: 900, cost_usd: null }])).toEqual([11, 100]);
    expect(rowShares([{ tokens: 100, cost_usd: 2 }, { tokens: 900, cost_usd: 1 }, { tokens: 0 }])).toEqual([100, 50, 0]);
  });

  it.each([
    [{ id: "unknown", ai: "codex" }, "Not reported"],
    [{ id: "codex", ai: "codex" }, "ChatGPT"],
    [{ id: "mystery", ai: "mystery" }, "mystery"],
    [{ id: "claude-sonnet-4-5", ai: "claude_code" }, "Claude Sonnet 4.5"],
    [null, "Not reported"],
  ])("the model %o reads %s", (row, label) => {
    expect(usageModelLabel(row)).toBe(label);
  });

  it.each([
    [{ windows: { d7: total() } }, { title: "Usage", line: "No runs in the last 7 days" }],
    [{ windows: { d7: total({ runs: 3, tracked: 3, tokens: 12_500, cost_usd: 1.5 }), today: total({ tracked: 1, tokens: 900 }) } },
      { title: "Usage, 7 days", line: "13k tokens · $1.50 · Today 900" }],
    [{ windows: { d7: total({ runs: 3 }) } }, { title: "Usage, 7 days", line: "Not tracked" }],
  ])("the bot line of %o", (data, text) => {
    expect(botUsageText(data)).toMatchObject(text);
  });
});

describe("the usage page", () => {
  afterEach(() => vi.useRealTimers());

  it("keeps a good answer when a later read fails, and a removed bot is no link", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let fail = false;
    const routes = fakeRoutes({ bots_usage: () => {
      if (fail) throw new Error("server down");
      return answer;
    } });
    const opened: string[] = [];
    render(<UsagePage call={routes.call} onOpenBot={(id) => opened.push(id)} />);
    fireEvent.click(await screen.findByRole("button", { name: "Ada" }));
    expect(opened).toEqual(["b1"]);
    expect(screen.getByText("Removed bot").closest("button")).toBeNull();
    fail = true;
    await act(() => vi.advanceTimersByTimeAsync(USAGE_POLL_MS));
    expect(routes.sent("bots_usage")).toHaveLength(2);
    expect(screen.getByText("Removed bot")).toBeTruthy();
    expect(screen.queryByText("Couldn't read usage right now.")).toBeNull();
  });

  it("says so when the first read fails, under the plans", async () => {
    render(<UsagePage call={fakeRoutes({}).call} />);
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn't read usage right now.");
    expect(screen.getByText("Your plans")).toBeTruthy();
  });
});
