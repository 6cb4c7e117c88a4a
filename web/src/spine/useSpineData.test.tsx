import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LOAD_TIMEOUT_MS } from "../testing/shellModule";
import { useSpineData } from "./useSpineData";
import { botsList, checkedAnswer, listedBot } from "../testing/botRoutes";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  });
}

type Route = "bots_list" | "bots_threads_overview" | "bots_approvals_list";

function server(initial: Record<Route, unknown>) {
  const answers: Record<string, unknown> = { ...initial };
  const calls: string[] = [];
  const call = vi.fn(async (route: string) => {
    calls.push(route);
    const a = answers[route];
    if (a instanceof Error) throw a;
    return a;
  });
  const loads = () => calls.filter((r) => r === "bots_list").length;
  return { call, answers, loads };
}

const idle = checkedAnswer("bots_list", botsList([listedBot({ id: "a", name: "Ada" })]));
const busy = checkedAnswer("bots_list", botsList([listedBot({ id: "a", name: "Ada", active_run_id: "r" })]));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
});

describe("the Spine data loader", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("loads every 15 s while quiet, every 4 s while busy, and at once when that changes", async () => {
    const s = server({ bots_list: idle, bots_threads_overview: { bots: {} }, bots_approvals_list: { items: [] } });
    renderHook(() => useSpineData(s.call, true));
    await settle();
    expect(s.loads()).toBe(1);
    await act(async () => vi.advanceTimersByTime(14_999));
    expect(s.loads()).toBe(1);
    await act(async () => vi.advanceTimersByTime(1));
    await settle();
    expect(s.loads()).toBe(2);

    s.answers.bots_list = busy;
    await act(async () => vi.advanceTimersByTime(15_000));
    await settle();
    // The busy answer starts a load at once and the 4 s period.
    expect(s.loads()).toBe(4);
    await act(async () => vi.advanceTimersByTime(4000));
    await settle();
    expect(s.loads()).toBe(5);
  });

  it("skips a tick while the window is hidden and loads nothing while disabled", async () => {
    const s = server({ bots_list: idle, bots_threads_overview: { bots: {} }, bots_approvals_list: { items: [] } });
    const { rerender } = renderHook(({ on }) => useSpineData(s.call, on), { initialProps: { on: false } });
    await act(async () => vi.advanceTimersByTime(60_000));
    expect(s.call).not.toHaveBeenCalled();
    rerender({ on: true });
    await settle();
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    await act(async () => vi.advanceTimersByTime(15_000));
    expect(s.loads()).toBe(1);
  });

  it("keeps a part whose load failed and drops an answer older than the one shown", async () => {
    const s = server({ bots_list: idle, bots_threads_overview: { bots: { a: [] } }, bots_approvals_list: { items: [] } });
    const { result } = renderHook(() => useSpineData(s.call, true));
    await settle();
    s.answers.bots_threads_overview = new Error("down");
    s.answers.bots_list = { bots: [] };
    await act(async () => result.current.reload());
    expect(result.current.data.overview).toEqual({ bots: { a: [] } });
    expect(result.current.data.list).toEqual({ bots: [] });

    let answerLate: (v: unknown) => void = () => {};
    s.call.mockImplementationOnce(() => new Promise((r) => (answerLate = r)));
    s.answers.bots_list = idle;
    const late = result.current.reload();
    await act(async () => result.current.reload());
    await act(async () => {
      answerLate({ bots: [{ id: "old", name: "Old" }] });
      await late;
    });
    expect(result.current.data.list).toEqual(idle);
  });
});
