import { describe, expect, it, vi } from "vitest";
import { buildThreads, type BotMessage } from "./data/threadModel";
import { emptyOverlay, mergeMarks } from "./data/threadOverlay";
import type { RailThread } from "./data/threadSplit";
import { threadActions } from "./threadActions";

const MIN = 60_000;
const NOW = new Date(2026, 11, 16, 12, 0).getTime();

const ask = (run: string, at: number, text = `ask ${run}`): BotMessage => ({ id: 1, role: "user", text, run_id: run, created_at: at, data: { run_id: run } });

describe("thread actions against a failing route", () => {
  function harness(failing: string) {
    let overlay = emptyOverlay("b");
    let closed: Record<string, number> = {};
    const toast = vi.fn();
    const call = vi.fn(async (route: string) => {
      if (route === failing) throw new Error("zelko not running");
      return null;
    });
    const acts = threadActions({
      call, bot: { id: "b", name: "Sunny" }, runState: null, now: () => NOW, toast, focused: "r", setFocus: vi.fn(),
      updateOverlay: (f) => (overlay = f(overlay)), updateClosed: (f) => (closed = f(closed)),
      isActiveBot: () => true, reloadActive: vi.fn(), reloadBots: vi.fn(),
    });
    const thread = { ...buildThreads([ask("r", NOW - MIN)], null).jobList[0], status: "done", pinned: false, unread: true, kept: false } as RailThread;
    return { acts, thread, toast, call, marks: () => mergeMarks({ unread: { r: NOW - MIN } }, overlay, "b", closed) };
  }

  it.each([
    ["pin", "bots_thread_pin", (h: ReturnType<typeof harness>) => h.acts.pin(h.thread, true), "pins"],
    ["keep", "bots_thread_keep", (h: ReturnType<typeof harness>) => h.acts.keep(h.thread, true), "keep"],
    ["snooze", "bots_thread_snooze", (h: ReturnType<typeof harness>) => h.acts.snooze(h.thread, "1h"), "snooze"],
    ["rename", "bots_thread_rename", (h: ReturnType<typeof harness>) => h.acts.rename(h.thread, "Mine"), "names"],
  ] as const)("a failed %s is rolled back and the error shown", async (_, route, act, map) => {
    const h = harness(route);
    await act(h);
    expect(h.marks()[map]).toEqual({});
    expect(h.toast).toHaveBeenCalledWith("zelko not running");
  });

  it("a failed close reopens the thread, restores its unread mark and offers no Undo", async () => {
    const h = harness("bots_task_close");
    expect(await h.acts.close(h.thread)).toBeNull();
    expect(h.marks().closed).toEqual({});
    expect(h.marks().unread).toEqual({ r: NOW - MIN });
    expect(h.toast).toHaveBeenCalledTimes(1);
    expect(h.toast).toHaveBeenCalledWith("zelko not running");
  });

  it("a close that works keeps the thread closed and offers Undo", async () => {
    const h = harness("none");
    await h.acts.close(h.thread);
    expect(h.marks().closed).toEqual({ r: NOW });
    expect(h.toast).toHaveBeenCalledWith("Thread closed", expect.objectContaining({ label: "Undo" }));
  });

  it("closing a working thread asks first; confirmed, it stops the run and gives no Undo", async () => {
    const h = harness("none");
    const working = { ...h.thread, state: "live" } as RailThread;
    const acts = threadActions({
      call: h.call, bot: { id: "b", name: "Sunny" }, runState: { live: { run_id: "r" } }, now: () => NOW, toast: h.toast,
      focused: null, setFocus: vi.fn(), updateOverlay: () => {}, updateClosed: () => {}, isActiveBot: () => true,
      reloadActive: vi.fn(), reloadBots: vi.fn(),
    });
    expect((await acts.close(working))?.text).toBe('Sunny is still working on "Ask r". Closing stops it.');
    await acts.close(working, true);
    expect(h.call).toHaveBeenCalledWith("bots_stop", { run_id: "r" });
    expect(h.toast).not.toHaveBeenCalled();
  });

  it("retitling to the bot's own title sends an empty title", async () => {
    const h = harness("none");
    await h.acts.rename({ ...h.thread, title: "Mine", botTitle: "Ask r" }, "Ask r");
    expect(h.call).toHaveBeenCalledWith("bots_thread_rename", { id: "b", runs: ["r"], title: "" });
  });
});
