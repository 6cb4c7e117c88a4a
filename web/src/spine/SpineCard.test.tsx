import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../testing/fakeBridge";
import { LOAD_TIMEOUT_MS } from "../testing/shellModule";
import { SpineApp } from "./SpineApp";

type Answers = Record<string, unknown | ((args: Record<string, unknown>) => unknown)>;

function routes(answers: Answers) {
  return vi.fn(async (route: string, args: Record<string, unknown> = {}) => {
    const answer = answers[route];
    if (answer === undefined) throw new Error("not here");
    return typeof answer === "function" ? (answer as (a: Record<string, unknown>) => unknown)(args) : answer;
  });
}

const inItem = () => within(document.querySelector<HTMLElement>(".sp-item")!);

async function settle() {
  await act(async () => {
    for (let i = 0; i < 8; i += 1) await Promise.resolve();
  });
}

const ada = { id: "a", name: "Ada", last_message: { role: "bot", text: "**Done** with [the plan](x)", created_at: Date.now(), run_id: "r9" } };
const item = (id: string, card: Record<string, unknown> = { title: "run a command" }, kind = "approval") =>
  ({ id, kind, bot: { id: "a" }, card });

function base(extra: Answers = {}): Answers {
  return {
    bots_list: { bots: [ada] },
    bots_threads_overview: { bots: {} },
    bots_approvals_list: { items: [] },
    ...extra,
  };
}

async function showCard(answers: Answers) {
  const bridge = installFakeBridge("spine-fly", (name) => (name === "spine_current" ? { bot: "a", edge: "left", placeable: true } : null));
  const call = routes(answers);
  render(<SpineApp kind="card" call={call} />);
  await settle();
  return { bridge, call };
}

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__TAVRO__;
});

describe("the card", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("waits on the list, then shows the bot the native side names", async () => {
    const bridge = installFakeBridge("spine-fly", (name) => (name === "spine_current" ? { bot: null, edge: "left", placeable: true } : null));
    render(<SpineApp kind="card" call={routes(base())} />);
    await settle();
    expect(screen.getByText("Loading...")).toBeTruthy();
    act(() => bridge.send("spine:bot", "a"));
    await settle();
    expect(screen.getByText("Ada")).toBeTruthy();
    expect(screen.getByText(/^Idle, last active now ago$/)).toBeTruthy();
    fireEvent.click(screen.getByTitle("Open this in Tavro"));
    expect(bridge.named("spine_open_main")).toEqual([{ bot: "a", run: "r9" }]);
    expect(screen.getByText("Done with the plan")).toBeTruthy();
  });

  it("lists threads needs first and opens one in window main", async () => {
    const threads = [
      { run: "q", status: "queued", title: "Queued one" },
      { run: "l", status: "live", title: "Live one" },
      { run: "n", status: "needs", title: "Needs one" },
      { run: "d", status: "done", unread: true, title: "" },
      { run: "e", status: "done", title: "Fifth" },
    ];
    const { bridge } = await showCard(base({ bots_threads_overview: { bots: { a: threads } } }));
    const rows = [...document.querySelectorAll(".sp-thread")];
    expect(rows.map((r) => r.getAttribute("data-run"))).toEqual(["n", "l", "d", "q"]);
    expect(rows.map((r) => r.querySelector(".sp-thread-word")!.textContent)).toEqual(["Needs you", "Working", "New", "Queued"]);
    expect(rows[2].querySelector(".sp-thread-title")!.textContent).toBe("Untitled thread");
    expect(rows[2].querySelector(".sp-dot")!.className).toBe("sp-dot done");
    fireEvent.click(rows[0]);
    expect(bridge.named("spine_open_main")).toEqual([{ bot: "a", run: "n" }]);
  });

  it("shows two of five waiting items and a link for the other three", async () => {
    const items = ["1", "2", "3", "4", "5"].map((id) => item(id));
    const { bridge } = await showCard(base({ bots_approvals_list: { items } }));
    expect(screen.getByText("Waiting on you (5)")).toBeTruthy();
    expect(document.querySelectorAll(".sp-item")).toHaveLength(2);
    fireEvent.click(screen.getByRole("button", { name: "3 more in Tavro" }));
    expect(bridge.named("spine_open_main")).toEqual([{ bot: "a", run: null }]);
  });

  it("hides itself on Escape", async () => {
    const { bridge } = await showCard(base());
    fireEvent.keyDown(window, { key: "Escape" });
    expect(bridge.named("spine_fly")).toEqual([{ bot: null, anchor: 0 }]);
  });
});

describe("deciding from the card", { timeout: LOAD_TIMEOUT_MS }, () => {
  const cases: [string, Record<string, unknown>, string, Record<string, unknown>, string][] = [
    ["an approval inside a task", { title: "run", job_id: "j1" }, "Allow for this task", { decision: "once" }, "Allowed. Ada is carrying on."],
    ["an approval", { title: "run" }, "Not now", { decision: "deny" }, "Okay, it won't."],
    ["an e-mail ready to go", { email: { to: ["x@y.test"], subject: "Hi" } }, "Send", { decision: "once" }, "Sending. Ada is on it."],
    ["an e-mail to throw away", { email: { to: ["x@y.test"] } }, "Discard", { decision: "deny" }, "Discarded. Nothing was sent."],
    ["a draft e-mail", { email: { draft: true } }, "Allow once", { decision: "once" }, "Allowed. Ada is carrying on."],
  ];
  for (const [what, card, button, members, done] of cases) {
    it(`answers ${what}`, async () => {
      const decided: Record<string, unknown>[] = [];
      const { call } = await showCard(base({
        bots_approvals_list: { items: [item("i1", card)] },
        bots_approval: (args: Record<string, unknown>) => decided.push(args) && {},
      }));
      fireEvent.click(inItem().getByRole("button", { name: button }));
      await settle();
      expect(decided).toEqual([{ id: "i1", ...members }]);
      expect(screen.getByRole("status").textContent).toBe(done);
      const loads = call.mock.calls.filter(([r]) => r === "bots_approvals_list").length;
      await act(async () => vi.advanceTimersByTime(700));
      expect(call.mock.calls.filter(([r]) => r === "bots_approvals_list").length).toBe(loads + 1);
    });
  }

  it("asks for edits to a finished e-mail", async () => {
    const decided: Record<string, unknown>[] = [];
    await showCard(base({
      bots_approvals_list: { items: [item("i1", { email: { to: ["x@y.test"] } })] },
      bots_approval: (args: Record<string, unknown>) => decided.push(args) && {},
    }));
    fireEvent.click(screen.getByRole("button", { name: "Request edits" }));
    const field = screen.getByPlaceholderText("What should change?");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "  shorter  " } });
    fireEvent.click(inItem().getByRole("button", { name: "Send" }));
    await settle();
    expect(decided).toEqual([{ id: "i1", decision: "edit", answer: "shorter" }]);
    expect(screen.getByRole("status").textContent).toBe("Sent your changes to Ada.");
  });

  it("answers a question with one option, several, or own words", async () => {
    const decided: Record<string, unknown>[] = [];
    const question = (mode?: string) => item("q1", { question: "Which?", why: "Which?", options: ["A", "B"], mode }, "choice");
    const answers = (mode?: string) => base({
      bots_approvals_list: { items: [question(mode)] },
      bots_approval: (args: Record<string, unknown>) => decided.push(args) && {},
    });
    await showCard(answers());
    expect(screen.getAllByText("Which?")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe("Answered. Ada is on it.");
    cleanup();

    await showCard(answers("multi"));
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    fireEvent.click(screen.getByRole("button", { name: "B" }));
    fireEvent.click(screen.getByRole("button", { name: "Send 2" }));
    await settle();
    cleanup();

    await showCard(answers("multi"));
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    fireEvent.change(screen.getByPlaceholderText("Or type your own answer"), { target: { value: " C " } });
    fireEvent.click(inItem().getByRole("button", { name: "Send" }));
    await settle();
    expect(decided).toEqual([
      { id: "q1", answer: ["A"] },
      { id: "q1", answer: ["A", "B"] },
      { id: "q1", decision: "other", answer: "C" },
    ]);
  });

  it("says an item was already handled, and keeps its buttons for another try on other errors", async () => {
    let error = "approval_not_pending";
    const calls: unknown[] = [];
    await showCard(base({
      bots_approvals_list: { items: [item("i1")] },
      bots_approval: (args: Record<string, unknown>) => {
        calls.push(args);
        throw new Error(error);
      },
    }));
    fireEvent.click(screen.getByRole("button", { name: "Allow once" }));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Already handled.");
    error = "server went away";
    fireEvent.click(screen.getByRole("button", { name: "Allow once" }));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("server went away");
    expect(calls).toHaveLength(2);
  });
});

describe("messaging from the card", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("sends the trimmed text, in a new thread when asked, and never a blank", async () => {
    const sent: Record<string, unknown>[] = [];
    await showCard(base({ bots_send: (args: Record<string, unknown>) => sent.push(args) && {} }));
    const field = screen.getByPlaceholderText("Message Ada");
    expect(screen.getByRole("button", { name: "Status?" })).toBeTruthy();
    fireEvent.change(field, { target: { value: "   " } });
    expect(screen.queryByRole("button", { name: "Status?" })).toBeNull();
    fireEvent.keyDown(field, { key: "Enter" });
    await settle();
    expect(sent).toEqual([]);

    fireEvent.change(field, { target: { value: " hello " } });
    fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    await settle();
    expect(sent).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "New thread" }));
    fireEvent.keyDown(field, { key: "Enter" });
    await settle();
    expect(sent).toEqual([{ id: "a", text: "hello", separate: true }]);
    expect(screen.getByRole("status").textContent).toBe("Started a new thread with Ada.");
    expect((field as HTMLTextAreaElement).value).toBe("");
    expect(screen.getByRole("button", { name: "New thread" }).getAttribute("aria-pressed")).toBe("false");

    fireEvent.click(screen.getByRole("button", { name: "Status?" }));
    await settle();
    expect(sent[1]).toEqual({ id: "a", text: "Quick status: where are you, and what's next?" });
    expect(screen.getByRole("status").textContent).toBe("Sent to Ada.");
  });

  it("shows why a send failed until the next bot is shown", async () => {
    const { bridge } = await showCard(base({
      bots_send: () => {
        throw new Error("empty_message");
      },
    }));
    fireEvent.change(screen.getByPlaceholderText("Message Ada"), { target: { value: "x" } });
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    await settle();
    expect(screen.getByRole("status").textContent).toBe("Type something first.");
    act(() => bridge.send("spine:bot", "a"));
    await settle();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("offers a working bot a note for later, and stops its run", async () => {
    const working = { ...ada, active_run_id: "run-1" };
    const stops: unknown[] = [];
    const { bridge } = await showCard(base({
      bots_list: { bots: [working] },
      bots_threads_overview: { bots: { a: [{ run: "run-1", status: "live", title: "Weekly report" }] } },
      bots_stop: (args: Record<string, unknown>) => stops.push(args) && {},
    }));
    expect(screen.getByPlaceholderText("Tell Ada something, it reads it next")).toBeTruthy();
    expect(screen.getByText("Working: Weekly report")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Watch" }));
    expect(bridge.named("spine_open_main")).toEqual([{ bot: "a", run: "run-1" }]);
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    await settle();
    expect(stops).toEqual([{ run_id: "run-1" }]);
  });
});
