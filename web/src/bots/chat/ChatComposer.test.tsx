import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ChatComposer } from "./ChatComposer";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { fakeProgram } from "../../models/modelsTesting";
import { aiModelsView } from "../../testing/aiChoice";
import { checkedAnswer } from "../../testing/botRoutes";

const bot = { id: "ada", name: "Ada" };
beforeEach(() => localStorage.clear());

function mount(over: Partial<Parameters<typeof ChatComposer>[0]> = {}) {
  const props = {
    bot, call: vi.fn(async () => { throw new Error("not available"); }), running: false,
    onSend: vi.fn(async () => ({})), onStop: vi.fn(), threadKey: null, history: ["first ask", "second ask"], ...over,
  };
  const view = render(<ChatComposer {...props} />);
  return { props, view, box: screen.getByRole("textbox") as HTMLTextAreaElement };
}

describe("the composer", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("while a task works, Enter with an empty box does nothing; with text it queues, Ctrl+Enter steers", async () => {
    const { props, box } = mount({ running: true });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(props.onSend).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Stop" })).toBeTruthy();
    fireEvent.change(box, { target: { value: "also the budget" } });
    expect(screen.getByText("Enter to queue, Ctrl+Enter to steer")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Send to queue" })).toBeTruthy();
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(props.onSend).toHaveBeenCalledWith({ text: "also the budget", attachments: [], mode: "queue", threads: [] }));
    fireEvent.change(box, { target: { value: "stop and do this" } });
    fireEvent.keyDown(box, { key: "Enter", ctrlKey: true });
    await waitFor(() => expect(props.onSend).toHaveBeenLastCalledWith({ text: "stop and do this", attachments: [], mode: "steer", threads: [] }));
  });

  it("a send that failed gives the box back what the user typed", async () => {
    const { box } = mount({ onSend: vi.fn(async () => { throw new Error("zelko not running"); }) });
    fireEvent.change(box, { target: { value: "hello there" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(box.value).toBe("hello there"));
    expect(screen.getByRole("status").textContent).toBe("zelko not running");
  });

  it("recalls earlier messages with the arrow keys", () => {
    const { box } = mount();
    fireEvent.keyDown(box, { key: "ArrowUp" });
    expect(box.value).toBe("second ask");
    fireEvent.keyDown(box, { key: "ArrowUp" });
    expect(box.value).toBe("first ask");
    fireEvent.keyDown(box, { key: "ArrowDown" });
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(box.value).toBe("");
  });

  it("keeps the typed text per thread", () => {
    const { box, view, props } = mount();
    fireEvent.change(box, { target: { value: "for the main chat" } });
    view.rerender(<ChatComposer {...props} threadKey="r1" />);
    expect(box.value).toBe("");
    view.rerender(<ChatComposer {...props} threadKey={null} />);
    expect(box.value).toBe("for the main chat");
  });

  it("warms the bot up at most once a minute however much the user types", () => {
    const call = vi.fn(async (route: string) => { if (route === "bots_prewarm") return {}; throw new Error("not available"); });
    const { box } = mount({ call, bot: { id: "warm", name: "Warm" } });
    for (const text of ["h", "he", "hel", "hello"]) fireEvent.change(box, { target: { value: text } });
    expect(call.mock.calls.filter(([r]) => r === "bots_prewarm")).toEqual([["bots_prewarm", { id: "warm" }]]);
  });
});

// The model settings view as the server answers it: the app's choice, every provider, the region groups.
const settingsView = (mode: string, preset: string | null) => ({
  settings: { mode, preset, model: null },
  providers: [
    { id: "nebius", name: "Nebius", own: false, allowed: true, models: [{ id: "qwen3-235b", label: "Qwen3 235B", allowed: true, recommended: true }] },
    { id: "srv-ollama", name: "Ollama", own: true, here: true, local: false, allowed: true,
      models: [{ id: "qwen3:8b", label: "Qwen3 8B", allowed: true, recommended: true }] },
  ],
  groups: [{ id: "in_region", label: "In your region" }, { id: "global", label: "Worldwide routing" }],
});

describe("the busy strip", { timeout: LOAD_TIMEOUT_MS }, () => {
  const answering = (view: object) => vi.fn(async (route: string) => {
    if (route === "bots_model_get") return view;
    throw new Error("not available");
  });

  it.each([
    ["a busy cloud model offers the model on this computer", "open_model", "nebius", "Server busy, you are 2nd in line", true],
    ["a bot that already runs here is only told to wait", "open_model", "srv-ollama", "Model server busy", false],
    ["a bot on a subscription is only told to wait", "claude_code", null, "In line behind another request", false],
  ])("%s", async (_what, mode, preset, status, offered) => {
    const onUseLocal = vi.fn();
    mount({ running: true, status, call: answering(settingsView(mode, preset)), onUseLocal });
    await screen.findByText(/The server is busy\./);
    await act(async () => {});
    const use = screen.queryByRole("button", { name: "Use Qwen3 8B on this computer" });
    expect(Boolean(use)).toBe(offered);
    if (!use) return;
    fireEvent.click(use);
    expect(onUseLocal).toHaveBeenCalledWith({ provider: "srv-ollama", model: "qwen3:8b", label: "Qwen3 8B" });
  });

  it("shows no strip while the status says nothing of a queue", async () => {
    mount({ running: true, status: "Reading the files", call: answering(settingsView("open_model", "nebius")), onUseLocal: vi.fn() });
    await act(async () => {});
    expect(screen.queryByText(/The server is busy\./)).toBeNull();
  });
});

describe("the model menu in the box", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("names the model the chat runs on, not the app's default from the settings view", async () => {
    // A run thinks through the AI engine's model, so that is what the view names.
    const chatView = checkedAnswer("bots_ai_models", aiModelsView({ codex: {} }, {
      current: { ai: "open_model", model: "qwen3:8b", preset: "ollama", source: "bot", label: "qwen3:8b", where: "ollama" },
    }));
    const { module } = await loadInShell(() => import("./ChatComposer"),
      fakeProgram({}, { bots_ai_models: chatView, bots_accounts: { providers: [] } }));
    const call = vi.fn(async (route: string) => {
      if (route === "bots_model_get") return settingsView("claude_code", null);
      throw new Error("not available");
    });
    render(<module.ChatComposer bot={bot} call={call} running={false} onSend={vi.fn()} onStop={vi.fn()} threadKey="r1" history={[]} />);
    expect(await screen.findByRole("button", { name: "Model: qwen3:8b. Change model" })).toBeTruthy();
  });
});
