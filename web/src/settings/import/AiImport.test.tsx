import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { fakeRoutes, heldAnswer, type RouteTable } from "../../testing/botRoutes";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { AiImport, POLL_MS } from "./AiImport";
import { aiReady, aiState, importResult, made, planPreview } from "./importFixtures";

const READY = { bots_importfrom_ai_ready: () => aiReady("codex") };
const DONE = aiState({
  state: "done", text: "the whole setup", default_name: "Codex setup",
  preview: { ...planPreview({ instructions: "Be brief.", skills: [{ name: "Review", what: "Reviews code" }], memory: ["Uses tabs"] }), name: "" },
});
const RUNNING = aiState({ state: "running" });

function mount(table: RouteTable) {
  const call = fakeRoutes({ ...READY, bots_importfrom_ai_status: () => aiState(), ...table });
  const host = { call, say: vi.fn(), showRoutines: vi.fn(), onDone: vi.fn() };
  render(<AiImport source="codex" host={host} />);
  return host;
}

describe("the one-click import", { timeout: LOAD_TIMEOUT_MS }, () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ["not available", { bots_importfrom_ai_ready: () => aiReady("codex", false) }],
    ["failing", { bots_importfrom_ai_ready: () => { throw new Error("not available"); } }],
  ])("stays hidden while its readiness is %s", async (_case, table) => {
    const host = mount(table);
    await waitFor(() => expect(host.call).toHaveBeenCalledWith("bots_importfrom_ai_status", { source: "codex" }));
    await act(async () => {});
    expect(screen.queryByText("Bring it all over in one click")).toBeNull();
  });

  it("follows a run until it is done, takes the suggested name and saves what stayed ticked", async () => {
    vi.useFakeTimers();
    const states = [aiState(), RUNNING, DONE];
    const host = mount({
      bots_importfrom_ai_start: () => RUNNING,
      bots_importfrom_ai_status: () => states.shift() ?? DONE,
      bots_importfrom_ai_cancel: () => aiState(),
      bots_importfrom_apply: () => importResult({ created: made("Codex setup"), rules: 1 }),
    });
    await act(async () => {});
    expect(screen.getByText("Codex reads your setup once on your own ChatGPT plan, and you tick what comes in. It only reads, changes nothing and leaves nothing scheduled.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Import with Codex" }));
    await act(async () => {});
    expect(screen.getByRole("progressbar", { name: "Codex is reading your setup" })).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS));
    expect(screen.getByText("Codex is reading your setup")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS));
    expect(screen.getByText("Here is what Codex found")).toBeTruthy();
    expect((screen.getByPlaceholderText("Name for the bot in Tavro") as HTMLInputElement).value).toBe("Codex setup");
    fireEvent.click(screen.getByRole("checkbox", { name: "Uses tabs" }));
    fireEvent.click(screen.getByRole("button", { name: "Confirm and add to Tavro" }));
    await act(async () => {});
    expect(host.say).toHaveBeenCalledWith("Added Codex setup. 1 memory line saved. Nothing was changed in Codex.");
    expect(host.call).toHaveBeenCalledWith("bots_importfrom_apply", {
      name: "Codex setup", text: "the whole setup", kind: "codex", pick: { skills: [0], memory: [], routines: [] },
    });
    expect(host.call).toHaveBeenCalledWith("bots_importfrom_ai_cancel", { source: "codex" });
    expect(host.onDone).toHaveBeenCalled();
    expect(screen.getByText("Bring it all over in one click")).toBeTruthy();
  });

  it("stops polling once stopped, and a poll answer that arrives after the stop is dropped", async () => {
    vi.useFakeTimers();
    const late = heldAnswer<unknown>();
    let polls = 0;
    mount({
      bots_importfrom_ai_status: () => (++polls === 2 ? late.promise : RUNNING),
      bots_importfrom_ai_cancel: () => { throw new Error("gone"); },
    });
    await act(async () => {});
    expect(screen.getByText("Codex is reading your setup")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS));
    expect(polls).toBe(2);
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    await act(async () => {});
    expect(screen.getByText("Bring it all over in one click")).toBeTruthy();
    await act(async () => late.release(RUNNING));
    await act(() => vi.advanceTimersByTimeAsync(POLL_MS * 3));
    expect(screen.getByText("Bring it all over in one click")).toBeTruthy();
    expect(polls).toBe(2);
  });

  it("after a failure naming an engine offers its sign-in, a new try and the paste steps", async () => {
    const host = mount({
      bots_importfrom_ai_status: () => aiState({ state: "failed", message: "Codex is not signed in. Sign in, then try again.", signin: "codex" }),
      bots_engine_signin: () => { throw new Error("no browser"); },
      bots_importfrom_request: () => ({ text: "request" }),
    });
    expect((await screen.findByRole("alert")).textContent).toBe("Codex is not signed in. Sign in, then try again.");
    fireEvent.click(screen.getByRole("button", { name: "Sign in to Codex" }));
    await waitFor(() => expect(host.call).toHaveBeenCalledWith("bots_engine_signin", { engine: "codex" }));
    expect(screen.getByRole("button", { name: "Try again" })).toBeTruthy();
    expect(screen.getByText("Bring a bot over from Codex")).toBeTruthy();
    expect(host.call).toHaveBeenCalledWith("bots_importfrom_request", { kind: "codex" });
  });

  it("says the start failed and keeps the paste steps when the start call fails", async () => {
    mount({ bots_importfrom_ai_start: () => { throw new Error("engine busy"); }, bots_importfrom_request: () => ({ text: "r" }) });
    fireEvent.click(await screen.findByRole("button", { name: "Import with Codex" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn't start Codex. You can still bring it over with the paste steps below.");
    expect(screen.queryByRole("button", { name: /Sign in/ })).toBeNull();
    expect(screen.getByText("Bring a bot over from Codex")).toBeTruthy();
  });

  it("asks for another name when a bot of that name is there", async () => {
    const host = mount({
      bots_importfrom_ai_status: () => DONE,
      bots_importfrom_apply: ({ name }) => importResult({ skipped: [{ name, reason: "already_in_tavro" }] }),
    });
    fireEvent.change(await screen.findByPlaceholderText("Name for the bot in Tavro"), { target: { value: "Mine" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm and add to Tavro" }));
    await waitFor(() => expect(host.say).toHaveBeenCalledWith("A bot with that name is already in Tavro. Pick another name."));
    expect(screen.getByText("Here is what Codex found")).toBeTruthy();
  });
});
