import { afterEach, describe, expect, it, vi } from "vitest";
import { OLD_KEY, presetOf, PREFS_KEY, readNotifyPrefs } from "./notifyPrefs";
import { collectNews, newsFromChange, newsMemory, noticesOf } from "./notifyRules";
import { sendNotice, sendTestNotice } from "./sendNotice";

afterEach(() => localStorage.clear());

describe("preferences", () => {
  it("reads stored kinds as on only when exactly true", () => {
    localStorage.setItem(PREFS_KEY, '{"v":1,"events":{"needs":true},"sound":false}');
    const prefs = readNotifyPrefs();
    expect(prefs).toEqual({ events: { needs: true, done: false, failed: false, limit: false }, sound: false });
    expect(presetOf(prefs)).toBe("custom");
  });
  it.each([[null, "all"], ["0", "off"]])("without stored preferences and the older key %j: %s", (old, preset) => {
    if (old !== null) localStorage.setItem(OLD_KEY, old);
    localStorage.setItem(PREFS_KEY, "{not json");
    expect(presetOf(readNotifyPrefs())).toBe(preset);
  });
});

describe("news from a change", () => {
  it.each([
    ["live", "done", "done"], ["queued", "failed", "failed"], [null, "done", null], [null, "failed", "failed"],
    ["live", "limit", "limit"], ["limit", "live", "resumed"], ["done", "done", null], ["done", "failed", null],
    ["retrying", "failed", "failed"], [null, "needs", "needs"],
  ])("%s -> %s gives %s", (p, c, news) => {
    expect(newsFromChange(p, c as string)).toBe(news);
  });
});

describe("news of successive overviews", () => {
  const T0 = 1_000_000;
  const thread = (run: string, status: string, at: number, extra = {}) => ({ run, status, at, title: `Task ${run}`, ...extra });

  it("stays silent on the first overview, drops repeats and the thread in view", () => {
    const memory = newsMemory();
    expect(collectNews(memory, { b: [thread("r1", "live", T0)] }, T0, null)).toEqual([]);
    const second = { b: [thread("r1", "needs", T0 + 1), thread("r2", "live", T0 + 1)], c: [thread("r9", "needs", T0 + 1)] };
    const news = collectNews(memory, second, T0 + 2, { botId: "c", run: "r9" });
    expect(news.map((n) => [n.botId, n.run, n.kind])).toEqual([["b", "r1", "needs"]]);
    // The same state again, and the same news with the same activity time after a flip, say nothing.
    expect(collectNews(memory, second, T0 + 3, null)).toEqual([]);
    collectNews(memory, { b: [thread("r1", "live", T0 + 1)] }, T0 + 4, null);
    expect(collectNews(memory, { b: [thread("r1", "needs", T0 + 1)] }, T0 + 5, null)).toEqual([]);
  });

  it("a new thread counts only when active since the last overview; asked threads finish quietly", () => {
    const memory = newsMemory();
    collectNews(memory, { b: [] }, T0, null);
    const news = collectNews(memory, {
      b: [thread("old", "done", T0 - 5, { end: "failed" }), thread("new", "done", T0 + 5, { end: "failed" }),
        thread("asked", "done", T0 + 5, { end: "failed", asked_by: { id: "x" } })],
    }, T0 + 10, null);
    expect(news.map((n) => n.run)).toEqual(["new"]);
  });

  it("sends three and counts the rest, for known bots and kinds that are on", () => {
    const news = ["a", "b", "c", "d", "e", "f"].map((run) => ({ botId: run === "f" ? "gone" : "b", run, runs: [run], kind: run === "e" ? "done" as const : "needs" as const, title: run }));
    const notices = noticesOf(news, (id) => (id === "b" ? "Sunny" : null), (k) => k === "needs");
    expect(notices.map((n) => [n.title, n.body])).toEqual([
      ["Sunny", "Needs you: a"], ["Sunny", "Needs you: b"], ["Sunny", "Needs you: c"], ["Tavro", "1 more updates from your bots"],
    ]);
  });
});

describe("sending", () => {
  const seams = (granted: boolean, answer = "denied") => {
    const invoke = vi.fn(async (name: string) => (name.endsWith("is_permission_granted") ? granted : name.endsWith("request_permission") ? answer : null));
    return { shell: true, invoke };
  };
  it("does not ask a second time after a denial, except for the test notification", async () => {
    const s = seams(false);
    expect(await sendNotice("Sunny", "Done: x", {}, s)).toBe(false);
    expect(await sendNotice("Sunny", "Done: x", {}, s)).toBe(false);
    expect(s.invoke.mock.calls.filter(([n]) => n.endsWith("request_permission")).length).toBe(1);
    await sendTestNotice(s);
    expect(s.invoke.mock.calls.filter(([n]) => n.endsWith("request_permission")).length).toBe(2);
  });
  it("carries the sound name only with sound on", async () => {
    const s = seams(true);
    await sendNotice("Sunny", "Done: x", { prefs: { events: { needs: true, done: true, failed: true, limit: true }, sound: false } }, s);
    expect(s.invoke).toHaveBeenLastCalledWith("host:notification.notify", { title: "Sunny", body: "Done: x" });
    await sendNotice("Sunny", "Done: x", {}, s);
    expect(s.invoke).toHaveBeenLastCalledWith("host:notification.notify", { title: "Sunny", body: "Done: x", sound: "message-new-instant" });
  });
});
