import { describe, expect, it, vi } from "vitest";
import { MAX_POLLS, RETRY_PAUSE_MS, runFollower } from "./followRun";

type Answer = { events: { seq: number; type: string; data?: Record<string, unknown> }[]; active: boolean } | Error;

function fake(answers: Answer[], activeBot = "b") {
  const calls: Record<string, unknown>[] = [];
  const log: string[] = [];
  const sleep = vi.fn(async () => {});
  let i = 0;
  const seams = {
    call: vi.fn(async (route: string, args: Record<string, unknown>) => {
      expect(route).toBe("bots_wait");
      calls.push(args);
      const a = answers[Math.min(i++, answers.length - 1)];
      if (a instanceof Error) throw a;
      return a;
    }),
    sleep,
    now: () => 42,
    isActiveBot: (id: string) => id === activeBot,
    appendText: (m: number, d: string) => log.push(`text ${m} ${d}`),
    resetText: (m: number, t: string) => log.push(`reset ${m} ${t}`),
    appendThinking: (m: number, d: string) => log.push(`think ${m} ${d}`),
    setStatus: (m: number, t: string, meta: unknown) => log.push(`status ${m} ${t} ${JSON.stringify(meta)}`),
    clearStream: (m: number) => log.push(`clear ${m}`),
    reloadActiveBot: vi.fn(async () => void log.push("reload active")),
    reloadBots: vi.fn(() => void log.push("reload bots")),
  };
  return { seams, calls, log, sleep, follower: runFollower(seams) };
}

const done: Answer = { events: [], active: false };

describe("following a run", () => {
  it("a run whose first answer is empty and inactive ends after one call and reloads the bots", async () => {
    const f = fake([done]);
    await f.follower.follow("r1", "b");
    expect(f.calls).toEqual([{ run_id: "r1", after: 0, wait_ms: 8000 }]);
    expect(f.log).toEqual(["reload active", "reload bots"]);
  });

  it("drops stream events before start, then fills the live maps of the started message", async () => {
    const f = fake([
      { events: [{ seq: 1, type: "text", data: { delta: "lost" } }, { seq: 2, type: "start", data: { message_id: 7 } }], active: true },
      {
        events: [
          { seq: 3, type: "text", data: { delta: "Hel" } },
          { seq: 4, type: "text", data: {} },
          { seq: 5, type: "thinking", data: { delta: "hmm" } },
          { seq: 6, type: "status", data: { text: "Reading mail", bot_set: true, needs_you: false } },
          { seq: 7, type: "text_reset", data: { text: "Hello" } },
          { seq: 8, type: "mystery" },
        ],
        active: true,
      },
      { events: [{ seq: 9, type: "end" }], active: false },
      done,
    ]);
    await f.follower.follow("r1", "b");
    expect(f.calls.map((c) => c.after)).toEqual([0, 2, 8, 9]);
    expect(f.log).toEqual([
      "reload active",
      "text 7 Hel",
      "text 7 ",
      "think 7 hmm",
      'status 7 Reading mail {"botSet":true,"needs":false,"at":42}',
      "reset 7 Hello",
      "reload active",
      "reload active",
      "clear 7",
      "reload bots",
    ]);
  });

  it("keeps polling when active is false but events came, and stops on the first empty inactive answer", async () => {
    const f = fake([{ events: [{ seq: 1, type: "step" }], active: false }, done]);
    await f.follower.follow("r1", "b");
    expect(f.calls).toHaveLength(2);
  });

  it("two triggers for the same run start one loop only, and the run can be followed again once it ended", async () => {
    const f = fake([done]);
    await Promise.all([f.follower.follow("r1", "b"), f.follower.follow("r1", "b"), f.follower.follow("", "b")]);
    expect(f.calls).toHaveLength(1);
    await f.follower.follow("r1", "b");
    expect(f.calls).toHaveLength(2);
    expect(f.follower.isFollowed("r1")).toBe(false);
  });

  it("a server that is down ends the loop after the poll cap, pausing after each failure", async () => {
    const f = fake([new Error("zelko not running")]);
    await f.follower.follow("r1", "b");
    expect(f.calls).toHaveLength(MAX_POLLS);
    expect(f.sleep).toHaveBeenCalledTimes(MAX_POLLS);
    expect(f.sleep).toHaveBeenCalledWith(RETRY_PAUSE_MS);
    expect(f.log).toEqual(["reload active", "reload bots"]);
  });

  it("a run that never ends stops at the poll cap", async () => {
    const f = fake([{ events: [], active: true }]);
    await f.follower.follow("r1", "b");
    expect(f.calls).toHaveLength(MAX_POLLS);
  });

  it("for a bot that is no longer active: no status, no reload of the active bot, but the bots reload", async () => {
    const f = fake([
      { events: [{ seq: 1, type: "start", data: { message_id: 3 } }, { seq: 2, type: "status", data: { text: "x" } }, { seq: 3, type: "text", data: { delta: "t" } }], active: true },
      done,
    ], "other");
    await f.follower.follow("r1", "b");
    expect(f.log).toEqual(["text 3 t", "reload bots"]);
  });
});
