import { act, fireEvent, render, screen } from "@testing-library/react";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { fakeProgram, routeCallsTo } from "../../models/modelsTesting";
import { aiModelsView } from "../../testing/aiChoice";
import { checkedAnswer } from "../../testing/botRoutes";

const bot = { id: "ada", name: "Ada" };
const unsupported = {
  error: { code: "model_unsupported", message: "Your ChatGPT plan does not include gpt-5-pro.", hint: "Pick a model your plan accepts.", ai: "codex" },
};
const chatView = checkedAnswer("bots_ai_models", aiModelsView({ codex: {} }));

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
    fireEvent.click(screen.getByRole("button", { name: /GPT-5 mini/ }));
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_ai_choose")).toEqual([{ bot_id: "ada", ai: "codex", model: "gpt-5-mini" }]);
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it("a switch the server refused does not try again and leaves the choice open", async () => {
    const { onRetry } = await card(() => { throw new Error("Your team's AI rules do not allow this choice. Ask your admin."); });
    fireEvent.click(screen.getByRole("button", { name: /GPT-5 mini/ }));
    await act(async () => {});
    expect(onRetry).not.toHaveBeenCalled();
    expect((screen.getByRole("button", { name: /GPT-5 mini/ }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("under a scheduled task shows the message and hint only", async () => {
    await card(chatView, true);
    expect(screen.getByText("Pick a model your plan accepts.")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("a reply paused at a usage limit", { timeout: LOAD_TIMEOUT_MS }, () => {
  const paused = (over: object = {}) => ({
    error: { code: "usage_limit", message: "Claude's plan limit is reached.", hint: "It resets soon.", offer: { ai: "codex", name: "ChatGPT" } },
    retry_at: Date.now() + 3_600_000, retry_known: true, ...over,
  });
  // As the bots wrapper answers a route that failed or is not in this build: it throws the route's error text.
  const failing = (text: string) => vi.fn(async () => { throw new Error(text); });

  it("moving to the offered AI falls back to trying again when the route refuses, and the button comes back", async () => {
    const { module } = await loadInShell(() => import("./ErrorCards"), fakeProgram({}, {}));
    const onRetry = vi.fn();
    const call = failing("not available");
    render(<module.ErrorCard data={paused()} messageId={9} bot={bot} call={call} onRetry={onRetry} />);
    fireEvent.click(screen.getByRole("button", { name: /Continue on ChatGPT/ }));
    await act(async () => {});
    expect(call).toHaveBeenCalledWith("bots_continue_on", { message_id: 9, paused: true, bot_id: "ada", ai: "codex" });
    expect(onRetry).toHaveBeenCalledTimes(1);
    expect((screen.getByRole("button", { name: /Continue on ChatGPT/ }) as HTMLButtonElement).disabled).toBe(false);
  });

  it.each([
    ["a retry the server took stays disabled", async () => ({ ok: true, run: { id: "r9" } }), true],
    ["a retry of a message that is gone comes back", failing("message_not_found"), false],
  ])("%s", async (_what, answer, disabled) => {
    const { module } = await loadInShell(() => import("./ErrorCards"), fakeProgram({}, {}));
    const call = vi.fn(answer);
    render(<module.ErrorCard data={paused()} messageId={9} bot={bot} call={call} onRetry={vi.fn()} />);
    fireEvent.click(screen.getByRole("button", { name: "Try now" }));
    await act(async () => {});
    expect(call).toHaveBeenCalledWith("bots_retry_now", { message_id: 9 });
    expect((screen.getByRole("button", { name: "Try now" }) as HTMLButtonElement).disabled).toBe(disabled);
  });
});
