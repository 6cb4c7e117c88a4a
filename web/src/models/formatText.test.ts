import {
  barShares, costText, dollars, downloadsText, formatDuration, formatMoney, formatRetryTime, formatTokens,
  gigabytesText, modelDisplayName, wakeTimeText,
} from "./formatText";

describe("shared text forms", () => {
  it.each([
    [3_725_000, "1h 2m"], [3_600_000, "1h"], [61_000, "1m 1s"], [12_000, "12s"], [-5, "0s"], [Number.NaN, ""], [undefined, ""],
  ])("duration of %s ms reads %j", (ms, text) => expect(formatDuration(ms)).toBe(text));

  it.each([
    [1_000_000, "1.0M"], [15_300, "15k"], [1_500, "1.5k"], [2_000, "2k"], [250_400, "250k"], [12_000_000, "12M"], [999, "999"], [null, ""],
  ])("token count %s reads %j", (n, text) => expect(formatTokens(n)).toBe(text));

  it.each([
    [0.004, "USD", "<$0.01"], [1234.5, "USD", "$1,235"], [12.5, "EUR", "€12.50"], [3, "GBP", "£3.00"], [2, "CHF", "CHF 2.00"], [0, "USD", "$0.00"],
  ])("money %s %s reads %j", (amount, currency, text) => expect(formatMoney(amount, currency)).toBe(text));

  it("joins a cost with its estimates and says when one was used", () => {
    expect(costText({ cost_usd: 1.5, est: { EUR: 2, GBP: Number.NaN } })).toEqual({ text: "$1.50 + €2.00 est.", estimated: true });
    expect(costText({ cost_usd: 0.5 })).toEqual({ text: "$0.50", estimated: false });
  });

  it("names tomorrow's time and another day's weekday", () => {
    const now = new Date(2026, 2, 10, 9, 0).getTime();
    const clock = (d: Date) => d.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
    const later = new Date(2026, 2, 10, 17, 5);
    const tomorrow = new Date(2026, 2, 11, 8, 30);
    expect(formatRetryTime(later.getTime(), now)).toBe(clock(later));
    expect(formatRetryTime(tomorrow.getTime(), now)).toBe(`tomorrow ${clock(tomorrow)}`);
    expect(formatRetryTime(new Date(2026, 2, 14, 8, 30).getTime(), now)).toMatch(/^\S+ /);
  });

  it("gives each bar its share of the largest, at least 3", () => {
    expect(barShares([100, 1, 0, -2, Number.NaN, 50])).toEqual([100, 3, 0, 0, 0, 50]);
    expect(barShares([0, 0])).toEqual([0, 0]);
  });

  it.each([
    ["claude-sonnet-4-5-20250929", "Claude Sonnet 4.5"], ["opus", "Claude Opus 5.5"], ["fable", "Claude Fable 5.2"],
    ["claude-haiku-4-5[1m]", "Claude Haiku 4.5"], ["bedrock::claude-opus-4-1", "Claude Opus 4.1"], ["gpt-5.4", "gpt-5.4"], ["", "Not reported"],
  ])("model id %j is named %j", (id, name) => expect(modelDisplayName(id)).toBe(name));

  it.each([[999, "999"], [12_500, "13K"], [1_250_000, "1.3M"], [25_000_000, "25M"], [undefined, "0"]])(
    "downloads %s show as %s", (n, text) => expect(downloadsText(n)).toBe(text));

  it("sizes bytes, dollars and wake times", () => {
    expect(gigabytesText(1_073_741_824)).toBe("1.0 GB");
    expect(gigabytesText(524_288_000)).toBe("500 MB");
    expect(dollars(undefined)).toBe("-");
    expect(dollars(1.333)).toBe("$1.33");
    expect([wakeTimeText(3), wakeTimeText(33), wakeTimeText(undefined), wakeTimeText(150)]).toEqual(
      ["about 10s", "about 35s", "about 40s", "about 3 min"]);
  });
});
