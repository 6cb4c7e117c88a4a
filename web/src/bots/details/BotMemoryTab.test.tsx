import { act, fireEvent, render, screen } from "@testing-library/react";
import { BotMemoryTab } from "./BotMemoryTab";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const bot = { id: "ada", name: "Ada" };
const view = { mine: [{ id: 4, rule_id: "", fact: "Prefers short emails", entities: ["Email"] }], related: [], memory_md: "- be brief\n* no emoji\n", available: true };

function mount(remove: () => Promise<unknown>) {
  const call = vi.fn(async (route: string) => (route === "bots_memory" ? view : remove()));
  const out = render(<BotMemoryTab bot={bot} call={call} />);
  return { call, ...out, deletes: () => call.mock.calls.filter((c) => c[0] === "bots_memory_delete") };
}

describe("the memory tab", { timeout: LOAD_TIMEOUT_MS }, () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => vi.useRealTimers());

  it("Undo within five seconds sends nothing and shows the memory again", async () => {
    const t = mount(async () => ({ ok: true, deleted: true }));
    fireEvent.click(await screen.findByRole("button", { name: "Forget" }));
    expect(screen.queryByText("Prefers short emails")).toBeNull();
    expect(screen.queryByText("Forgotten")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    await act(async () => void vi.advanceTimersByTime(6000));
    expect(t.deletes()).toEqual([]);
    expect(screen.getByText("Prefers short emails")).toBeTruthy();
    expect(screen.getByText("memory.md").parentElement?.textContent).toContain("2 rules");
  });

  it("after the window the deletion goes out and only then says Forgotten; a failure brings the row back", async () => {
    let fail = true;
    const t = mount(async () => { if (fail) throw new Error("database is locked"); return { ok: true, deleted: true }; });
    fireEvent.click(await screen.findByRole("button", { name: "Forget" }));
    await act(async () => void vi.advanceTimersByTime(5000));
    expect(t.deletes()).toEqual([["bots_memory_delete", { id: "ada", memory_id: 4, rule_id: "" }]]);
    expect((await screen.findByRole("alert")).textContent).toBe("database is locked");
    expect(screen.getByText("Prefers short emails")).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Forget" }));
    await act(async () => void vi.advanceTimersByTime(5000));
    expect((await screen.findByRole("status")).textContent).toBe("Forgotten");
  });

  it("closing the tab while a deletion waits sends it at once", async () => {
    const t = mount(async () => ({ ok: true, deleted: true }));
    fireEvent.click(await screen.findByRole("button", { name: "Forget" }));
    t.unmount();
    expect(t.deletes()).toHaveLength(1);
  });

  it("the window closing while a deletion waits sends it", async () => {
    const t = mount(async () => ({ ok: true, deleted: true }));
    fireEvent.click(await screen.findByRole("button", { name: "Forget" }));
    window.dispatchEvent(new Event("pagehide"));
    expect(t.deletes()).toHaveLength(1);
  });
});
