import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ChatComposer } from "./ChatComposer";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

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
