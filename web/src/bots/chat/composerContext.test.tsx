import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ChatComposer } from "./ChatComposer";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { CITE_EVENT, DIALOG_NOTICE_MS } from "../context/useComposerContext";
import { STASH_KEY } from "../context/stash";

const ada = { id: "ada", name: "Ada" };
const max = { id: "max", name: "Max" };
const allBots = [ada, max, { id: "mara", name: "Big Mama", role: "Books" }, { id: "zed", name: "Zed" }];
const invoices = { bot_id: "max", run: "r7", title: "Invoices for March", bot_name: "Max", own: false, at: Date.now() - 3_600_000 };

type Answers = Record<string, (args: any) => unknown>;
function mount(answers: Answers = {}, bot = ada) {
  const call = vi.fn(async (route: string, args?: any) => {
    const answer = answers[route];
    if (!answer) throw new Error("not available");
    return answer(args);
  });
  const onSend = vi.fn(async () => ({}));
  const props = { call, running: false, onSend, onStop: vi.fn(), threadKey: null, history: [], allBots };
  const view = render(<ChatComposer bot={bot} {...props} />);
  return { call, onSend, view, props, box: screen.getByRole("textbox") as HTMLTextAreaElement };
}
const cite = (text: string, mid: string) => act(() => void window.dispatchEvent(new CustomEvent(CITE_EVENT, { detail: { text, mid } })));
const stashKey = (init: KeyboardEventInit = {}) => act(() => void fireEvent.keyDown(window, { key: "s", ctrlKey: true, ...init }));

beforeEach(() => localStorage.clear());

describe("bringing in bots and threads with @", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("typing @ma lists the bots whose names contain ma and then the matching threads; a thread goes with the message", async () => {
    const { call, onSend, box } = mount({ bots_threads_pick: () => ({ threads: [invoices, { ...invoices, bot_id: "ada", run: "r1", own: true, title: "Own" }] }) });
    fireEvent.change(box, { target: { value: "see @ma" } });
    const list = screen.getByRole("listbox", { name: "Bring in a bot or a thread" });
    expect(within(list).getAllByRole("option").map((o) => o.textContent)).toEqual(["Max", "Big MamaBooks"]);
    await within(list).findByText("Invoices for March");
    expect(call).toHaveBeenCalledWith("bots_threads_pick", { id: "ada", q: "ma" });
    expect(within(list).getByText("Threads")).toBeTruthy();
    expect(within(list).getByText("Bots")).toBeTruthy();
    expect(within(list).getByText("Max · 1h ago")).toBeTruthy();

    fireEvent.keyDown(box, { key: "ArrowUp" });
    fireEvent.keyDown(box, { key: "ArrowUp" });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(box.value).toBe("see ");
    expect(onSend).not.toHaveBeenCalled();
    expect(screen.getByText("Thread: Invoices for March · Max")).toBeTruthy();
    fireEvent.change(box, { target: { value: "see what is open" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(onSend).toHaveBeenCalledWith({
      text: "see what is open", attachments: [], mode: null, threads: [{ bot_id: "max", run: "r7", title: "Invoices for March" }],
    }));
    expect(screen.queryByText(/^Thread: /)).toBeNull();
  });

  it("taking a bot writes its name; Escape closes the list until the query changes", () => {
    const { box } = mount();
    fireEvent.change(box, { target: { value: "@big" } });
    fireEvent.keyDown(box, { key: "Tab" });
    expect(box.value).toBe("@BigMama ");
    fireEvent.change(box, { target: { value: "@z" } });
    fireEvent.keyDown(box, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.change(box, { target: { value: "@ze" } });
    expect(screen.getByRole("listbox")).toBeTruthy();
  });

  it("a thread's preview names the thread by its bot and run and shows its last lines", async () => {
    const venues = { ...invoices, run: "r8", title: "Venues" };
    const { call, box } = mount({
      bots_threads_pick: () => ({ threads: [venues] }),
      bots_thread_preview: () => ({ lines: [{ role: "user", text: "Find a venue" }, { role: "bot", text: "Two are free on Friday." }] }),
    });
    fireEvent.change(box, { target: { value: "@ven" } });
    fireEvent.mouseDown(await screen.findByText("Venues"));
    fireEvent.mouseEnter(screen.getByText("Thread: Venues · Max").closest("li")!);
    expect(await screen.findByText("You: Find a venue")).toBeTruthy();
    expect(screen.getByText("Two are free on Friday.")).toBeTruthy();
    expect(call).toHaveBeenCalledWith("bots_thread_preview", { bot_id: "max", run: "r8" });
  });

  it("a thread's preview says when it has no messages, also when asking failed", async () => {
    const { box } = mount({ bots_threads_pick: () => ({ threads: [invoices] }) });
    fireEvent.change(box, { target: { value: "@inv" } });
    fireEvent.mouseDown(await screen.findByText("Invoices for March"));
    fireEvent.mouseEnter(screen.getByText("Thread: Invoices for March · Max").closest("li")!);
    expect(await screen.findByText("No messages yet.")).toBeTruthy();
    expect(screen.getByText("Its recent messages go with your next message.")).toBeTruthy();
  });
});

describe("quotes", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("citing the same text twice adds one quote, sent as a > block before the text", async () => {
    const { box, onSend } = mount();
    cite("The budget is 40k.", "12");
    cite("The budget is 40k.", "12");
    expect(screen.getAllByRole("button", { name: "Remove quote" })).toHaveLength(1);
    fireEvent.change(box, { target: { value: "Is that with tax?" } });
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(onSend).toHaveBeenCalledWith(expect.objectContaining({ text: "> The budget is 40k.\n\nIs that with tax?" })));
    expect(screen.queryByRole("button", { name: "Remove quote" })).toBeNull();
  });
});

describe("the stash", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("an item stashed in one bot and brought back in another attaches its files to that bot", async () => {
    const attached = (prefix: string) => (args: any) => ({ files: args.paths.map((p: string) => ({ path: `${prefix}${p}`, name: p.split("/").pop() })), errors: [] });
    const { box, view, props, call } = mount({ bots_attach: attached("/ada") });
    fireEvent.change(box, { target: { value: "/tmp/plan.pdf" } });
    fireEvent.paste(box, { clipboardData: { files: [], getData: (t: string) => (t === "text/plain" ? "/tmp/plan.pdf" : "") } });
    await screen.findByRole("button", { name: "Remove plan.pdf" });
    fireEvent.change(box, { target: { value: "Summarise this" } });
    cite("Page 3 is wrong", "5");
    stashKey();
    expect(box.value).toBe("");
    expect(screen.queryByRole("button", { name: "Remove plan.pdf" })).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Stashed. Ctrl+S in an empty box brings it back.");
    expect(JSON.parse(localStorage.getItem(STASH_KEY)!)).toHaveLength(1);

    call.mockImplementation(async (route: string, args?: any) => {
      if (route === "bots_attach") return attached("/max")(args);
      throw new Error("not available");
    });
    view.rerender(<ChatComposer bot={max} {...props} />);
    stashKey();
    await screen.findByRole("button", { name: "Remove plan.pdf" });
    expect(call).toHaveBeenLastCalledWith("bots_attach", { id: "max", paths: ["/ada/tmp/plan.pdf"], files: [] });
    expect(box.value).toBe("Summarise this");
    expect(screen.getByRole("button", { name: "Remove quote" })).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(STASH_KEY)!)).toEqual([]);
  });

  it("with several items the list opens; Delete removes one and the list closes when the last goes", () => {
    const { box } = mount();
    for (const text of ["first idea", "second idea"]) {
      fireEvent.change(box, { target: { value: text } });
      stashKey();
    }
    stashKey();
    const list = screen.getByRole("listbox", { name: "Stashed prompts" });
    expect(within(list).getAllByRole("option").map((o) => o.querySelector(".cx-row-title")!.textContent)).toEqual(["second idea", "first idea"]);
    fireEvent.keyDown(list, { key: "Delete" });
    fireEvent.keyDown(list, { key: "Delete" });
    expect(screen.queryByRole("listbox")).toBeNull();
    stashKey();
    expect(screen.getByRole("status").textContent).toBe("Nothing stashed yet.");
  });

  it("leaves the box as it is when storage will not take the item, and leaves other fields' Ctrl+S alone", () => {
    const { box } = mount();
    fireEvent.change(box, { target: { value: "keep me" } });
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation((key) => {
      if (key === STASH_KEY) throw new DOMException("full", "QuotaExceededError");
    });
    stashKey();
    setItem.mockRestore();
    expect(box.value).toBe("keep me");
    expect(screen.getByRole("status").textContent).toBe("Could not stash that. Storage is full or blocked.");

    const other = document.body.appendChild(document.createElement("input"));
    other.focus();
    stashKey();
    other.remove();
    expect(box.value).toBe("keep me");
  });
});

describe("the attach tool", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("a message of attached files alone is sent", async () => {
    const { box, onSend } = mount({ bots_attach: (args) => ({ files: args.paths.map((p: string) => ({ path: `/att${p}`, name: "a.png" })), errors: [] }) });
    fireEvent.paste(box, { clipboardData: { files: [], getData: (t: string) => (t === "text/plain" ? "/tmp/a.png" : "") } });
    await screen.findByRole("button", { name: "Remove a.png" });
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(onSend).toHaveBeenCalledWith({ text: "", attachments: ["/att/tmp/a.png"], mode: null, threads: [] }));
  });

  it("outside the desktop program it says attaching works in the app", async () => {
    mount();
    fireEvent.click(screen.getByRole("button", { name: "Attach files" }));
    expect((await screen.findByRole("status")).textContent).toBe("Attaching files works in the Tavro app.");
  });

  it("a notice after the short attach notice keeps the usual time on screen", async () => {
    // Only the page's own timeouts are held; the wait below turns on real time.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const status = () => screen.queryByRole("status")?.textContent ?? null;
    // Waits by the wall clock, which the held timers leave alone, so a busy
    // machine gets the time it needs.
    const until = async (check: () => boolean, what: string) => {
      const end = Date.now() + 15_000;
      while (!check()) {
        if (Date.now() > end) throw new Error(`no ${what} on screen`);
        await act(() => new Promise<void>((done) => setImmediate(done)));
      }
    };
    try {
      mount();
      fireEvent.click(screen.getByRole("button", { name: "Attach files" }));
      await until(() => status() === "Attaching files works in the Tavro app.", "attach notice");
      expect(status()).toBe("Attaching files works in the Tavro app.");
      fireEvent.click(screen.getByRole("button", { name: "Dictate" }));
      await until(() => status() !== "Attaching files works in the Tavro app.", "dictation notice");
      const said = status();
      expect(said).not.toBeNull();
      await act(async () => void vi.advanceTimersByTime(DIALOG_NOTICE_MS + 500));
      expect(status()).toBe(said);
    } finally {
      vi.useRealTimers();
    }
  }, 20_000);
});
