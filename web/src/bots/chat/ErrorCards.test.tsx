import { act, fireEvent, render, screen } from "@testing-library/react";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { fakeProgram, routeCallsTo } from "../../models/modelsTesting";

const bot = { id: "ada", name: "Ada" };
const unsupported = {
  error: { code: "model_unsupported", message: "Your ChatGPT plan does not include gpt-5-pro.", hint: "Pick a model your plan accepts.", ai: "codex" },
};
const chatView = {
  current: { ai: "codex", model: "gpt-5-pro", source: "bot", label: "GPT-5 Pro" },
  groups: [{ ai: "codex", name: "Codex", connected: true, models: [{ id: "gpt-5-codex", label: "GPT-5 Codex" }, { id: "gpt-5-mini", label: "GPT-5 Mini" }] }],
  open_groups: [], accounts: {}, chat_account: null,
};

async function card(choose: unknown, routine = false) {
  const loaded = await loadInShell(() => import("./ErrorCards"), fakeProgram({}, { bots_ai_models: chatView, bots_ai_choose: choose }));
  const onRetry = vi.fn();
  render(<loaded.module.ErrorCard data={unsupported} messageId={7} bot={bot} onRetry={onRetry} routine={routine} />);
  await act(async () => {});
  return { ...loaded, onRetry };
}

describe("a reply whose model the plan does not accept", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("offers the plan's models; picking one switches the bot and tries again", async () => {
    const { invoke, onRetry } = await card(chatView);
    expect(screen.getByText("Your ChatGPT plan does not include gpt-5-pro.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /GPT-5 Mini/ }));
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_ai_choose")).toEqual([{ bot_id: "ada", ai: "codex", model: "gpt-5-mini" }]);
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it("a switch the server refused does not try again and leaves the choice open", async () => {
    const { onRetry } = await card(() => { throw new Error("Your team's AI rules do not allow this choice. Ask your admin."); });
    fireEvent.click(screen.getByRole("button", { name: /GPT-5 Mini/ }));
    await act(async () => {});
    expect(onRetry).not.toHaveBeenCalled();
    expect((screen.getByRole("button", { name: /GPT-5 Mini/ }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("under a scheduled task shows the message and hint only", async () => {
    await card(chatView, true);
    expect(screen.getByText("Pick a model your plan accepts.")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });
});
