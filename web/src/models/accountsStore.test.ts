import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { type Account, accountUsageText, correctPlanLabel, heldPercent, resetText, usageLevel, usagePercent } from "./accountsStore";

afterEach(resetPage);

const NOW = new Date(2026, 2, 10, 9, 0).getTime();
const MIN = 60_000;

describe("plan usage texts", () => {
  it.each([
    [60 * 1000, "resets now"], [-5000, "resets now"], [2 * 60 * MIN + 20_000, "resets in 2h"], [90 * MIN, "resets in 1h 30m"],
    [5 * MIN, "resets in 5m"], [59 * MIN + 40_000, "resets in 60m"],
  ])("a reset %s ms away reads %j", (left, text) => expect(resetText(NOW + left, NOW)).toBe(text));

  it("names the day of a reset more than a day away", () => {
    expect(resetText(NOW + 30 * 60 * MIN, NOW)).toMatch(/^resets \S/);
    expect(resetText(undefined, NOW)).toBe("");
  });

  it("holds the block's percentage to 100 while the line shows it as reported", () => {
    const over = { used_percent: 120 };
    expect([heldPercent(over), usagePercent(over)]).toEqual([100, 120]);
    expect(usagePercent({ used_percent: 93.6 })).toBe(94);
    expect([usageLevel(94), usageLevel(70), usageLevel(69)]).toEqual(["full", "high", undefined]);
  });

  const windows = (...w: object[]): Account => ({ id: "a", usage: { available: true, windows: w } });
  it.each([
    [windows({ id: "5h", used_percent: 63.4 }, { id: "week", used_percent: 10 }), "37% left"],
    [windows({ id: "5h", used_percent: 100 }), "at limit"],
    [windows({ id: "5h", used_percent: 20, idle: true }, { id: "extra_usage", used_percent: 99 }), ""],
    [windows({ id: "5h", used_percent: 104 }, { id: "week", used_percent: 104 }), "at limit"],
    [null, undefined],
  ])("account usage %#", (account, text) => expect(accountUsageText(account, NOW)).toBe(text));

  it("says when a limited account resets tomorrow", () => {
    const until = new Date(2026, 2, 11, 8, 30);
    const clock = until.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
    expect(accountUsageText({ id: "a", limited_until: until.getTime() }, NOW)).toBe(`limit, resets tomorrow ${clock}`);
  });

  it("puts the accounts answer's plan into a status text, only when it differs", () => {
    const answer = { providers: [{ provider: "claude_code", accounts: [{ id: "1", email: "Ann@x.io", plan: "Max" }] }] };
    const text = "Ready, signed in as ann@x.io (Pro plan)";
    expect(correctPlanLabel(text, "claude_code", answer)).toBe("Ready, signed in as ann@x.io (Max plan)");
    expect(correctPlanLabel("Ready, signed in as bob@x.io (Pro plan)", "claude_code", answer)).toBe("Ready, signed in as bob@x.io (Pro plan)");
    expect(correctPlanLabel("signed in as ann@x.io (max plan)", "claude_code", answer)).toBe("signed in as ann@x.io (max plan)");
  });
});

describe("accounts store", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("asks once within the cache age, and keeps the last answer when a forced load fails", async () => {
    let fail = false;
    const { module, invoke } = await loadInShell(() => import("./accountsStore"), (name) => {
      if (name !== "bots_call") throw new Error(name);
      if (fail) return { ok: false, error: "down" };
      return { ok: true, data: { providers: [{ provider: "codex", installed: true, accounts: [] }] } };
    });
    const [a, b] = await Promise.all([module.loadAccounts(), module.loadAccounts()]);
    expect(a).toBe(b);
    await module.loadAccounts();
    expect(invoke).toHaveBeenCalledTimes(1);
    fail = true;
    const kept = await module.loadAccounts({ force: true });
    expect(kept.providers[0].provider).toBe("codex");
    expect(invoke).toHaveBeenCalledTimes(2);
    const fresh = await module.loadAccounts({ fresh: true });
    expect(invoke.mock.calls[2][1]).toEqual({ route: "bots_accounts", args: { fresh: true } });
    expect(fresh).toBe(kept);
  });

  it("stores an answer without a providers list as none, and a first failure as an error", async () => {
    const { module } = await loadInShell(() => import("./accountsStore"), () => ({ ok: true, data: { providers: "x" } }));
    expect(await module.loadAccounts()).toEqual({ providers: [] });
    const failing = await loadInShell(() => import("./accountsStore"), () => ({ ok: false, error: "not a bots route" }));
    expect(await failing.module.loadAccounts()).toEqual({ providers: [], error: true });
  });
});
