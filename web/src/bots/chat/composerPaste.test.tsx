import { createEvent, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ChatComposer } from "./ChatComposer";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const bot = { id: "ada", name: "Ada" };
beforeEach(() => localStorage.clear());

function paste(box: HTMLElement, text: string) {
  const event = createEvent.paste(box, { clipboardData: { files: [], getData: (type: string) => (type === "text/plain" ? text : "") } });
  fireEvent(box, event);
  return event.defaultPrevented;
}

describe("pasting into the message box", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("attaches pasted image paths and sends them with the message; other text pastes as text", async () => {
    const call = vi.fn(async (route: string, args?: Record<string, unknown>) => {
      if (route !== "bots_attach") throw new Error("not available");
      return { files: (args!.paths as string[]).map((p) => ({ path: `/att${p}`, name: p.split("/").pop() })), errors: [] };
    });
    const onSend = vi.fn(async () => ({}));
    render(<ChatComposer bot={bot} call={call} running={false} onSend={onSend} onStop={vi.fn()} threadKey={null} history={[]} />);
    const box = screen.getByRole("textbox");
    expect(paste(box, "/tmp/a.png\n/tmp/b.png\nsee these")).toBe(false);
    expect(paste(box, "/tmp/a.png\n/tmp/b.png\n/tmp/c.png")).toBe(true);
    await waitFor(() => expect(screen.getAllByRole("button", { name: /^Remove / })).toHaveLength(3));
    expect(call.mock.calls.filter((c) => c[0] === "bots_attach")).toEqual([["bots_attach", { id: "ada", paths: ["/tmp/a.png", "/tmp/b.png", "/tmp/c.png"], files: [] }]]);
    fireEvent.click(screen.getByRole("button", { name: "Remove b.png" }));
    fireEvent.change(box, { target: { value: "look at these" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(onSend).toHaveBeenCalledWith({ text: "look at these", attachments: ["/att/tmp/a.png", "/att/tmp/c.png"], mode: null, threads: [] }));
    expect(screen.queryByRole("button", { name: /^Remove / })).toBeNull();
  });
});
