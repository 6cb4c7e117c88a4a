import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { localModels } from "../testing/localModels";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { callsTo, fakeProgram, routeCallsTo } from "./modelsTesting";
import { homeIndexStarted } from "../testing/fileAnswers";

afterEach(() => {
  vi.useRealTimers();
  resetPage();
});

describe("AI engine screens", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens a card's details without picking it, and picks the active card again", async () => {
    const { module } = await loadInShell(() => import("./AiModePicker"), fakeProgram({}));
    const pick = vi.fn();
    render(<module.AiModePicker mode="local" onPick={pick} />);
    const details = screen.getAllByRole("button", { name: "What does this mean?" });
    expect(details).toHaveLength(3);
    fireEvent.click(details[0]);
    expect(pick).not.toHaveBeenCalled();
    expect(screen.getByText(/No extra bill/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Hide details" })).toBeTruthy();
    fireEvent.keyDown(details[2], { key: "Enter" });
    expect(screen.getByText(/No monthly Tavro AI fee/)).toBeTruthy();
    expect(pick).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Private · on your device"));
    expect(pick).toHaveBeenCalledWith("local");
  });

  it("leaves every setting alone when the engine check has no verdict", async () => {
    const { module, invoke } = await loadInShell(() => import("./SubscriptionLinkCard"), fakeProgram(
      { local_models_status: localModels() },
      { bots_engine_check: {}, bots_accounts: { providers: [] } },
    ));
    render(<module.SubscriptionLinkCard />);
    fireEvent.click((await screen.findAllByRole("button", { name: "Link" }))[1]);
    expect(await screen.findByText("It did not answer. Check that it is installed and signed in, then try again.")).toBeTruthy();
    expect(routeCallsTo(invoke, "bots_engine_check")[0]).toEqual({ engine: "codex", live: true, refresh: true });
    expect(callsTo(invoke, "local_models_set")).toEqual([]);
  });

  it("links an engine once its check answers, and shows it linked", async () => {
    const onLinked = vi.fn();
    const { module, invoke } = await loadInShell(() => import("./SubscriptionLinkCard"), fakeProgram(
      {
        local_models_status: localModels(),
        local_models_set: localModels({ settings: { aiMode: "subscription", subscriptionEngine: "claude_code", engineChosen: true } }),
        start_home_index: homeIndexStarted("/home/ann"),
      },
      { bots_engine_check: { reply_ok: true }, bots_accounts: { providers: [] } },
    ));
    render(<module.SubscriptionLinkCard onLinked={onLinked} />);
    fireEvent.click((await screen.findAllByRole("button", { name: "Link" }))[0]);
    expect(await screen.findByText("Linked")).toBeTruthy();
    expect(callsTo(invoke, "local_models_set")[0]).toEqual({ settings: { aiMode: "subscription", subscriptionEngine: "claude_code", engineChosen: true } });
    expect(onLinked).toHaveBeenCalledWith("claude_code");
  });

  it("polls re-embedding at once again when the restart counter changes", async () => {
    const answers = [
      { running: true, total: 0, done: 0, model: "nomic-embed-text" },
      { running: true, total: 100, done: 15, model: "nomic-embed-text", notes: { total: 40, done: 10 }, memories: { total: 60, done: 5 } },
    ];
    let n = 0;
    const { module } = await loadInShell(() => import("./reembedProgress"), fakeProgram({ reembed_status: () => answers[Math.min(n++, 1)] }));
    vi.useFakeTimers();
    const { rerender } = render(<module.ReembedLine restart={0} />);
    await act(async () => {});
    expect(screen.getByText("Re-indexing notes...")).toBeTruthy();
    rerender(<module.ReembedLine restart={1} />);
    await act(async () => {});
    expect(screen.getByText("Re-indexing notes... 15/100")).toBeTruthy();
    expect(n).toBe(2);
  });
});

describe("plans section", { timeout: LOAD_TIMEOUT_MS }, () => {
  const ACCOUNTS = {
    providers: [{
      provider: "claude_code", name: "Claude Code", installed: true, accounts: [
        { id: "main", label: "Main", is_default: true, usage: { available: true, windows: [{ id: "5h", label: "5 hours", used_percent: 93.6 }] } },
        { id: "two", label: "Two", signed_in: false, usage: { available: true, windows: [] } },
        { id: "three", label: "Three", signed_in: true },
      ],
    }],
  };

  it("shows the busiest bar at its level, the sign-in of an added account, and moves an account up", async () => {
    const { module, invoke } = await loadInShell(() => import("./PlanUsage"), fakeProgram({}, {
      bots_accounts: ACCOUNTS, bots_accounts_order: {}, bots_account_signin: { ok: false, error: "unsupported_platform" },
    }));
    render(<module.PlansSection />);
    expect(await screen.findByText("94% used")).toBeTruthy();
    expect(screen.getByText("94% used").closest(".au-window")?.className).toContain("au-full");
    expect(screen.getByText("Not signed in yet.")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Sign in" })).toHaveLength(1);
    expect(screen.getAllByRole("button", { name: "Rename" })).toHaveLength(2);
    fireEvent.click(screen.getByRole("button", { name: "Move Two up" }));
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_accounts_order")[0]).toEqual({ provider: "claude_code", ids: ["two", "main", "three"] });
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    expect(await screen.findByText("Tavro can't open a sign-in window on this system.")).toBeTruthy();
  });

  it("shows nothing when no AI tool is installed", async () => {
    const { module } = await loadInShell(() => import("./PlanUsage"), fakeProgram({}, { bots_accounts: { providers: "no" } }));
    const { container } = render(<module.PlansSection />);
    await act(async () => {});
    expect(container.textContent).toBe("");
  });
});
