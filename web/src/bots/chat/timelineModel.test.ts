import type { BotMessage, Thread } from "../data/threadModel";
import { editState, recentlyFinished, replyText, shownMessages, timelineRows, waitingOf, workingLine } from "./timelineModel";

const MIN = 60_000;
const T0 = new Date(2026, 11, 16, 9, 0).getTime();
const msg = (id: number, at: number, extra: Partial<BotMessage> = {}): BotMessage => ({ id, role: "bot", text: `m${id}`, created_at: T0 + at, ...extra });
const decided = (id: number, at: number) => msg(id, at, { kind: "approval", data: { status: "approved" } });
const shape = (rows: ReturnType<typeof timelineRows>) =>
  rows.map((r) => (r.type === "break" ? "|" : r.type === "group" ? `g(${r.messages.map((m) => m.id).join(",")})` : String(r.message.id)));
const noLive = { text: {}, think: {}, status: {}, meta: {} };

describe("day breaks and permission groups", () => {
  it.each([
    [44, ["|", "1", "2"]],
    [46, ["|", "1", "|", "2"]],
  ])("two messages %i minutes apart", (gap, rows) => {
    expect(shape(timelineRows([msg(1, 0), msg(2, gap * MIN)], new Map(), T0))).toEqual(rows);
  });

  it("folds decided requests in a row, and a day break starts a new group", () => {
    const list = [msg(1, 0), decided(2, MIN), decided(3, 2 * MIN), decided(4, 3 * MIN), decided(5, 60 * MIN), msg(6, 61 * MIN), decided(7, 62 * MIN)];
    expect(shape(timelineRows(list, new Map(), T0))).toEqual(["|", "1", "g(2,3,4)", "|", "g(5)", "6", "g(7)"]);
  });

  it("a pending request stands on its own", () => {
    const list = [decided(1, 0), msg(2, MIN, { kind: "approval", data: { status: "pending" } }), decided(3, 2 * MIN)];
    expect(shape(timelineRows(list, new Map(), T0))).toEqual(["|", "g(1)", "2", "g(3)"]);
  });
});

describe("waiting messages", () => {
  const user = (id: number, data = {}) => msg(id, id, { role: "user", data });
  it("a follow-up of the live run waits at the foot, and returns to the flow once the run state drops it", () => {
    const list = [user(1), msg(2, 2), user(3), user(4, { cancelled: true }), user(5)];
    const state = { live: { run_id: "r", followups: [3, 4] }, queued: [{ run_id: "q", position: 1, message_id: 5 }] } as never;
    const waiting = waitingOf(list, state);
    expect([...waiting]).toEqual([[3, "folded"], [5, "queued"]]);
    expect(shape(timelineRows(list, waiting, T0)).filter((r) => r !== "|")).toEqual(["1", "2", "4"]);
    expect(waitingOf(list, null).size).toBe(0);
  });
});

it("a restart marker moves before the message it names, but not from outside the thread", () => {
  const key = (m: BotMessage) => (m.id === 9 ? "other" : "t");
  const marker = msg(5, 5, { role: "system", data: { marker: "session", before: 2 } });
  const stray = msg(6, 6, { role: "system", data: { marker: "session", before: 9 } });
  const list = [msg(1, 1), msg(2, 2), marker, stray, msg(9, 9)];
  expect(shownMessages(list, null, key).map((m) => m.id)).toEqual([1, 5, 2, 6, 9]);
  expect(shownMessages(list, "t", key).map((m) => m.id)).toEqual([1, 5, 2, 6]);
  expect(shownMessages(list, "new", key)).toEqual([]);
});

describe("the reply text", () => {
  it.each([
    ["the longer live text", "Hello", { 1: "Hello there" }, "Hello there"],
    ["the stored text when the live text is shorter", "Hello there", { 1: "Hel" }, "Hello there"],
    ["the part before the e-mail marker", "Here is the draft. [[ EMAIL ]] {json}", {}, "Here is the draft."],
  ])("%s", (_what, stored, text, shown) => {
    expect(replyText(msg(1, 0, { text: stored }), { ...noLive, text })).toBe(shown);
  });
});

describe("the working line", () => {
  const thread = (run: string, state: Thread["state"]): Thread =>
    ({ run, runs: [run], asks: [], replies: [], at: 0, title: run, state, from: null, position: 1 });
  const base = { busy: false, streaming: null, live: noLive, state: null, lastShown: null, jobKey: () => "a" };
  it.each([
    ["a new thread", { focus: "new", jobs: [thread("a", "live")], busy: true }, { show: false }],
    ["a focused queued thread", { focus: "a", jobs: [thread("a", "queued"), thread("b", "live")] },
      { show: true, waitingForm: false, status: "Waiting to start", others: 1 }],
    ["the busy main chat with two live threads", { focus: null, jobs: [thread("a", "live"), thread("b", "live")], busy: true },
      { show: true, waitingForm: false, status: null, others: 1 }],
    ["a thread waiting for the user's answer", { focus: null, jobs: [thread("a", "wait")], lastShown: msg(1, 0) },
      { show: true, waitingForm: true, status: "Waiting for your answer above" }],
  ])("%s", (_what, input, expected) => {
    expect(workingLine({ ...base, ...(input as object) } as never)).toMatchObject(expected);
  });

  it("gives way to the handoff list while a delegation runs, unless the reply needs the user", () => {
    const streaming = msg(1, 0, { data: { streaming: true, steps: [{ name: "mcp__tavro-bots__ask_bot", status: "running" }] } });
    const input = { ...base, focus: null, jobs: [thread("a", "live")], busy: true, streaming };
    expect(workingLine(input).show).toBe(false);
    expect(workingLine({ ...input, live: { ...noLive, meta: { 1: { needs: true, botSet: false, at: 0 } } } })).toMatchObject({ show: true, waitingForm: true });
  });
});

it("a sent message is editable only from its own thread, and marked busy while that thread works", () => {
  const m = msg(1, 0, { role: "user", run_id: "r1", data: { run_id: "r1" } });
  const jobs = [{ run: "r1", state: "live" }] as Thread[];
  const key = () => "r1";
  expect(editState(m, true, jobs, key, () => "r1")).toEqual({ can: true, busy: true });
  expect(editState(m, true, [{ run: "r1", state: "done" }] as Thread[], key, () => "r1")).toEqual({ can: true, busy: false });
  expect(editState(m, true, jobs, key, () => "elsewhere")).toEqual({ can: false });
  expect(editState({ ...m, data: { ask_run_id: "x" } }, true, jobs, key, () => "r1")).toEqual({ can: false });
  expect(editState(m, false, jobs, key, () => "r1")).toEqual({ can: false });
});

it("remembers the last four threads that finished while others still work", () => {
  let list: string[] = [];
  list = recentlyFinished(new Set(["a", "b", "c", "d", "e", "f"]), new Set(["f"]), list);
  expect(list).toEqual(["b", "c", "d", "e"]);
  expect(recentlyFinished(new Set(["f"]), new Set(), list)).toEqual([]);
});
