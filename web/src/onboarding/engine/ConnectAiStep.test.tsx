import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { answerFrom, callsOf, type Replies } from "../frame/onboardingTesting";
import { rootsAnswer } from "../../testing/fileAnswers";

afterEach(resetPage);

const cursor = { id: "cursor", name: "Cursor", installed: true, canConnect: true, status: "detected" };
const openclaw = { id: "openclaw", name: "OpenClaw", installed: true, canConnect: true, connectMode: "remote-oauth", status: "detected" };

async function step(commands: Replies) {
  const { module, invoke } = await loadInShell(() => import("./ConnectAiStep"), answerFrom({
    roots: rootsAnswer("/home/ann"),
    ai_app_probe: { ok: true, toolCount: 12 },
    take_openclaw_callback: null,
    ...commands,
  }));
  const next = vi.fn();
  render(<module.ConnectAiStep next={next} />);
  return { invoke, next };
}

const hint = () => [...document.querySelectorAll("p")].find((p) => p.textContent?.startsWith("Set one up by hand? Press Recheck"));
const continueButton = () => screen.getByRole("button", { name: "Continue" }) as HTMLButtonElement;

describe("the Connect your AI step", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("lists the apps in the compact card, OpenClaw included, and opens Continue once one connects", async () => {
    const { invoke, next } = await step({
      claude_mode_config: { config: { command: "node" }, configText: "{}", instructions: "Paste it." },
      ai_apps_state: { apps: [cursor, openclaw], totals: {} },
      ai_app_set: { apps: [{ ...cursor, connected: true, canDisconnect: true }, openclaw], totals: {} },
    });
    expect(await screen.findByText("OpenClaw")).toBeTruthy();
    expect(screen.getByText("0 AI apps connected")).toBeTruthy();
    expect(continueButton().disabled).toBe(true);
    await waitFor(() => expect(hint()).toBeTruthy());
    fireEvent.click(screen.getByRole("button", { name: "Skip for now" }));
    expect(next).toHaveBeenCalledTimes(1);

    fireEvent.click(document.querySelector("[data-app=cursor] button")!);
    await screen.findByText("Cursor connected, MCP answered with 12 tools.");
    expect(callsOf(invoke, "ai_app_set")).toEqual([{ appId: "cursor", connected: true }]);
    await waitFor(() => expect(continueButton().disabled).toBe(false));
    expect(screen.queryByRole("button", { name: "Skip for now" })).toBeNull();
    expect(hint()).toBeUndefined();
    fireEvent.click(continueButton());
    expect(next).toHaveBeenCalledTimes(2);
  });

  it("without a setup answer still lists the apps, with an empty manual setup", async () => {
    await step({
      claude_mode_config: () => Promise.reject("Command claude_mode_config not found"),
      ai_apps_state: { apps: [{ ...cursor, connected: true }], totals: {} },
    });
    await screen.findByText("1 AI app connected");
    await waitFor(() => expect(continueButton().disabled).toBe(false));
    fireEvent.click(screen.getByRole("button", { name: "Manual setup" }));
    expect(screen.getByText("Connect setup unavailable.")).toBeTruthy();
  });

  it("shows no hint while the apps are still loading", async () => {
    await step({ claude_mode_config: {}, ai_apps_state: () => new Promise(() => {}) });
    await screen.findByText("0 AI apps connected");
    expect(hint()).toBeUndefined();
    expect(continueButton().disabled).toBe(true);
  });
});
