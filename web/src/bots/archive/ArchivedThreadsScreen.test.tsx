import { configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { ArchivedThreadsScreen } from "./ArchivedThreadsScreen";
import { archiveRows, matchesWords } from "./archiveModel";

configure({ asyncUtilTimeout: LOAD_TIMEOUT_MS });

const NOW = Date.now();
const BOTS = [{ id: "sunny", name: "Sunny" }, { id: "rb", name: "Report Bot" }];
const MINUTE = 60_000;
const DAY = 24 * 60 * MINUTE;
// A thread as the archive route answers it.
const thread = (run: string, bot_id: string, title: string, at: number, more: Record<string, unknown> = {}) => ({
  run, runs: [run], status: "done", end: "ok", unread: false, closed: true, title, at, asked_by: null, held: false, bot_id, ...more,
});
const THREADS = [
  thread("r1", "sunny", "Report, weekly", NOW - 3000, { runs: ["r1", "r1b"] }),
  thread("r2", "rb", "Weekly", NOW - 1000),
  thread("r3", "gone", "Venue list", NOW - 2000),
];

describe("which finished threads went quiet", () => {
  it.each([
    ["read and finished a while ago", {}, 7, "quiet"],
    ["read a moment ago", { at: NOW - 5 * MINUTE }, 7, null],
    ["unread for less than the settle days", { unread: true }, 7, null],
    ["unread past the settle days", { unread: true, at: NOW - 8 * DAY }, 7, "quiet"],
    ["pinned, kept or snoozed", { held: true }, 7, null],
    ["never going quiet by setting", {}, 0, null],
    ["closed, whatever the setting", { closed: true }, 0, "closed"],
  ])("%s", (_name, more, days, why) => {
    const rows = archiveRows({ threads: [thread("q", "sunny", "Old chat", NOW - 20 * MINUTE, { closed: false, ...more })] }, NOW, days);
    expect(rows[0]?.why ?? null).toBe(why);
  });
});

describe("search words", () => {
  const rows = archiveRows({ threads: THREADS }, NOW, 7);
  it.each([
    ["weekly report", ["r2", "r1"]],
    ["  VENUE  ", ["r3"]],
    ["weekly venue", []],
    ["", ["r2", "r3", "r1"]],
  ])("%j", (query, runs) => {
    const name = (id: string) => BOTS.find((b) => b.id === id)?.name ?? id;
    expect(rows.filter((r) => matchesWords(r, name(r.bot_id), query)).map((r) => r.run)).toEqual(runs);
  });
});

function mount(routes: Record<string, (args: any) => unknown>) {
  const calls: [string, any][] = [];
  const call = vi.fn(async (route: string, args: any = {}) => {
    calls.push([route, args]);
    return routes[route]?.(args) ?? {};
  });
  const toast = vi.fn();
  const onChanged = vi.fn();
  render(<ArchivedThreadsScreen call={call} botsList={BOTS} toast={toast} onOpen={vi.fn()} onChanged={onChanged} />);
  return { calls, toast, onChanged };
}
const fail = (text: string) => () => {
  throw new Error(text);
};

describe("archived threads screen", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("restoring a thread of a bot that no longer exists names no bot", async () => {
    const { calls, toast, onChanged } = mount({ bots_threads_archive: () => ({ threads: THREADS }) });
    await screen.findByText("Venue list");
    fireEvent.click(screen.getAllByText("Restore")[1]);
    await waitFor(() => expect(toast).toHaveBeenCalled());
    expect(toast.mock.calls[0][0]).toBe("Back in the bot's list, kept open");
    expect(calls.slice(1, 3)).toEqual([
      ["bots_task_reopen", { id: "gone", runs: ["r3"] }],
      ["bots_thread_keep", { id: "gone", runs: ["r3"], on: true }],
    ]);
    expect(onChanged).toHaveBeenCalledWith(["r3"]);
  });

  it("deleting a thread names it by its run and says how many messages went", async () => {
    const { calls, toast, onChanged } = mount({ bots_threads_archive: () => ({ threads: THREADS }), bots_thread_delete: () => ({ deleted: 4 }) });
    fireEvent.click(await screen.findByLabelText("Delete Report, weekly"));
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(toast).toHaveBeenCalledWith("Deleted. 4 messages removed."));
    expect(calls).toContainEqual(["bots_thread_delete", { id: "sunny", run: "r1" }]);
    expect(onChanged).toHaveBeenCalledWith(null);
  });

  it("deleting a working thread says so and keeps the row", async () => {
    const { toast, onChanged } = mount({ bots_threads_archive: () => ({ threads: THREADS }), bots_thread_delete: fail("thread_busy") });
    fireEvent.click(await screen.findByLabelText("Delete Weekly"));
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(toast).toHaveBeenCalledWith("That thread is working or waiting on you. Stop it first."));
    expect(onChanged).not.toHaveBeenCalled();
    expect(screen.getByText("Weekly")).toBeTruthy();
  });

  it("a failed load says so", async () => {
    mount({ bots_threads_archive: fail("zelko not running") });
    await screen.findByText("Couldn't load archived threads.");
  });
});
