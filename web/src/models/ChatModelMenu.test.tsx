import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { fakeProgram, routeCallsTo } from "./modelsTesting";

afterEach(resetPage);

const VIEW = {
  current: { ai: "claude_code", model: "sonnet", source: "chat", label: "Claude Sonnet 5.5", where: "Claude Code" },
  groups: [
    { ai: "claude_code", name: "Claude Code", connected: true, models: [{ id: "sonnet", label: "Sonnet" }, { id: "opus", label: "Opus" }] },
    { ai: "codex", name: "Codex", connected: false, models: [] },
  ],
  open_groups: [{ id: "local", name: "This computer", models: [{ id: "qwen3:8b", label: "Qwen3 8B" }] }],
  accounts: { claude_code: [{ id: "a1", label: "Work" }, { id: "a2", label: "Home" }] },
  chat_account: null,
};
const BOT = { id: "b1", name: "Ada", model: "sonnet", effort: null };

async function menu(routes: Record<string, unknown>, view: object = VIEW) {
  const loaded = await loadInShell(() => import("./ChatModelMenu"), fakeProgram({}, {
    bots_ai_models: view, bots_accounts: { providers: [] }, ...routes,
  }));
  render(<loaded.module.ChatModelMenu bot={BOT} model={null} view={null} setView={() => {}} reload={() => {}}
    threadKey="t1" compact hotkey />);
  await act(async () => {});
  return loaded;
}

describe("chat model menu", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("picks a model for the thread, sends the bot-default box, and closes", async () => {
    const { invoke } = await menu({ bots_ai_choose: { ...VIEW, current: { ...VIEW.current, model: "opus", label: "Claude Opus 5.5" } } });
    const button = screen.getByRole("button", { name: "Model: Sonnet 5.5. Change model" });
    fireEvent.click(button);
    fireEvent.click(await screen.findByRole("checkbox", { name: /Always use for this bot/ }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: /Opus/ }));
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_ai_choose")[0]).toEqual({ bot_id: "b1", ai: "claude_code", model: "opus", as_bot_default: true, thread: "t1" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(screen.getByRole("button", { name: "Model: Opus 5.5. Change model" })).toBeTruthy();
  });

  it("keeps the menu open with the route's error when a pick fails", async () => {
    await menu({ bots_ai_choose: () => { throw new Error("Opus is not on your plan"); } });
    fireEvent.click(screen.getByRole("button", { name: /Change model/ }));
    fireEvent.click(await screen.findByRole("menuitemradio", { name: /Opus/ }));
    expect(await screen.findByText("Opus is not on your plan")).toBeTruthy();
    expect(screen.getByRole("menu")).toBeTruthy();
  });

  it("puts the previous reasoning level back when saving it fails", async () => {
    await menu({ bots_update: () => { throw new Error("down"); } });
    fireEvent.click(screen.getByRole("button", { name: /Change model/ }));
    fireEvent.click(await screen.findByRole("radio", { name: "X-High" }));
    expect(await screen.findByText("The reasoning level did not save. Try again.")).toBeTruthy();
    expect(screen.getByRole("radio", { name: "Auto" }).getAttribute("aria-checked")).toBe("true");
  });

  it("with the view locked keeps only the current row enabled and hides the choices", async () => {
    await menu({}, { ...VIEW, locked: true });
    fireEvent.click(screen.getByRole("button", { name: /Change model/ }));
    expect(await screen.findByText("Your admin keeps bots on the model set in Settings.")).toBeTruthy();
    const rows = screen.getAllByRole("menuitemradio") as HTMLButtonElement[];
    expect(rows.filter((r) => !r.disabled).map((r) => r.textContent)).toEqual([expect.stringContaining("Sonnet")]);
    expect(screen.getByRole("button", { name: "Automatic" })).toHaveProperty("disabled", true);
    expect(screen.queryByRole("radiogroup", { name: "Reasoning" })).toBeNull();
    expect(screen.queryByLabelText("Claude model id")).toBeNull();
    expect(screen.queryByText(/Always use for this bot/)).toBeNull();
  });

  it("opens and closes with Ctrl Shift M and gives the focus back to its button", async () => {
    await menu({});
    fireEvent.keyDown(document, { key: "M", ctrlKey: true, shiftKey: true });
    await act(async () => {});
    expect(screen.getByRole("menu")).toBeTruthy();
    expect(document.activeElement?.getAttribute("aria-checked")).toBe("true");
    fireEvent.keyDown(document, { key: "M", ctrlKey: true, shiftKey: true });
    await act(async () => {});
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: /Change model/ }));
  });
});
