import { render, screen } from "@testing-library/react";
import { buildThreads, type BotMessage, type RunState } from "../data/threadModel";
import { ChatTimeline } from "./ChatTimeline";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const bot = { id: "ada", name: "Ada", folder: "/home/u/bots/ada" };
const now = Date.now();
const noLive = { text: {}, think: {}, status: {}, meta: {} };

function mount(messages: BotMessage[], state: RunState | null, live = noLive, busy = true) {
  const threads = { ...buildThreads(messages, state), railOn: true };
  const call = vi.fn(async () => ({ jobs: [] }));
  return render(
    <ChatTimeline bot={bot} messages={messages} threads={threads} focus={null} setFocus={() => {}} onCloseJob={() => {}}
      closedNow={() => false} live={live} busy={busy} runState={state} call={call} contentSets={null} allBots={[bot]} />,
  );
}

const ask = { id: 1, role: "user", text: "Find venues", run_id: "r1", created_at: now - 5000, data: { run_id: "r1" } };
const streaming = { id: 2, role: "bot", text: "", run_id: "r1", created_at: now - 4000, data: { streaming: true, steps: [] } };
const followUp = { id: 3, role: "user", text: "Near the station, please", run_id: "r1", created_at: now - 3000, data: { folded_into: "r1", run_id: "r1" } };

beforeEach(() => localStorage.clear());

describe("the timeline", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows the streamed text as it arrives, and a follow-up of the live run only at the foot", () => {
    const state = { live: { run_id: "r1", started_at: now - 4000, followups: [3] } } as RunState;
    mount([ask, streaming, followUp], state, { ...noLive, text: { 2: "I found two so far" } });
    expect(screen.getByText("I found two so far")).toBeTruthy();
    expect(screen.getByText("Writing")).toBeTruthy();
    const waiting = document.querySelector('[data-waiting="folded"]')!;
    expect(waiting.textContent).toContain("Near the station, please");
    expect(document.querySelectorAll(".c-row.user").length).toBe(1);
  });

  it("in quiet style a streaming reply shows nothing but the working line", () => {
    localStorage.setItem("tavro.replyStyle", "quiet");
    const state = { live: { run_id: "r1", started_at: now - 4000 } } as RunState;
    mount([ask, streaming], state, { ...noLive, text: { 2: "Half a reply" }, think: { 2: "hmm" } });
    expect(screen.queryByText("Half a reply")).toBeNull();
    expect(screen.queryByText("Thinking")).toBeNull();
    expect(document.querySelector(".c-working")?.textContent).toContain("Writing");
  });

  it("a decided request folds into a summary and the finished reply shows whole", () => {
    const request = { id: 3, role: "bot", kind: "approval", run_id: "r1", created_at: now - 3000, text: "Write plan.md",
      data: { approval_id: "a1", title: "Write plan.md", status: "approved", decision: "once", tool: "write_file" } };
    const done = { ...streaming, id: 2, text: "Saved plan.md.", data: { status: "done", steps: [], took_ms: 4200 } };
    mount([ask, done, request], {} as RunState, noLive, false);
    expect(screen.getByText("Saved plan.md.")).toBeTruthy();
    expect(screen.getByText("took 4s")).toBeTruthy();
    expect(screen.getByRole("button", { name: /1 permission granted/ })).toBeTruthy();
  });

  it("a pending request offers its decision buttons in the chat", () => {
    const request = { id: 3, role: "bot", kind: "approval", run_id: "r1", created_at: now - 3000, text: "Remember a fact",
      data: { approval_id: "a1", title: "Remember a fact", label: "remember a fact", status: "pending", tool: "remember", command: "Likes tea" } };
    mount([ask, streaming, request], { live: { run_id: "r1" } } as RunState);
    expect(screen.getByText("Needs your OK")).toBeTruthy();
    const labels = [...document.querySelectorAll(".c-permission .ap-buttons button")].map((b) => b.textContent);
    expect(labels).toEqual(["Not now", "Allow once"]);
  });
});
