import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { answerFrom, callsOf, type Replies } from "../frame/onboardingTesting";
import { rootsAnswer } from "../../testing/fileAnswers";

afterEach(resetPage);

// The app records and answers our server gives.
const found = { installed: true, detected: true, connected: false, canConnect: true, canDisconnect: false, needsRestart: false,
  status: "detected", detail: null, diagnostics: [] };
const cursor = { ...found, id: "cursor", name: "Cursor", kind: "Editor", scope: "~/.cursor/mcp.json" };
const connectedCursor = { ...cursor, connected: true, canConnect: false, canDisconnect: true, needsRestart: true, status: "connected" };
const openclaw = { ...found, id: "openclaw", name: "OpenClaw", kind: "Agent", scope: "https://team.example.com/mcp", connectMode: "remote-oauth" };
const probe = { ok: true, serverName: "tavro", toolCount: 12, tools: Array.from({ length: 12 }, (_, n) => `tool_${n}`) };
const appsState = (...apps: { connected: boolean; installed: boolean; canConnect: boolean; canDisconnect: boolean }[]) => ({
  serverName: "tavro", apps,
  totals: {
    connected: apps.filter((a) => a.connected).length, installed: apps.filter((a) => a.installed).length,
    actionable: apps.filter((a) => a.canConnect || a.canDisconnect).length, total: apps.length,
  },
});
const setup = {
  config: { mcpServers: { tavro: { command: "node", args: ["/opt/tavro/zelko/mcp/tavro-mcp.js"],
    env: { TAVRO_HOME: "/home/ann/.tavro", OLLAMA_HOST: "http://127.0.0.1:11434" } } } },
  configText: "{ \"mcpServers\": {} }", instructions: "Paste it.",
};

async function step(commands: Replies) {
  const { module, invoke } = await loadInShell(() => import("./ConnectAiStep"), answerFrom({
    roots: rootsAnswer("/home/ann"),
    ai_app_probe: probe,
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
      claude_mode_config: setup,
      ai_apps_state: appsState(cursor, openclaw),
      ai_app_set: { ...appsState(connectedCursor, openclaw), result: { probe }, changedAppId: "cursor" },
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
      claude_mode_config: { error: "background task failed: the worker stopped", unavailable: true },
      ai_apps_state: appsState(connectedCursor),
    });
    await screen.findByText("1 AI app connected");
    await waitFor(() => expect(continueButton().disabled).toBe(false));
    fireEvent.click(screen.getByRole("button", { name: "Manual setup" }));
    expect(screen.getByText("Connect setup unavailable.")).toBeTruthy();
  });

  it("shows no hint while the apps are still loading", async () => {
    await step({ claude_mode_config: setup, ai_apps_state: () => new Promise(() => {}) });
    await screen.findByText("0 AI apps connected");
    expect(hint()).toBeUndefined();
    expect(continueButton().disabled).toBe(true);
  });
});
