import { configure, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dayLabel, entityForName, fileTitle, initials, sourceKind, stripSourceTitle } from "./botsMemoryModel";

// A loaded machine draws the dialogs slowly.
configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({
  api: { remember: vi.fn(), forgetApply: vi.fn(), memoryStats: vi.fn(), listEntities: vi.fn(), roots: vi.fn(), listMemories: vi.fn() },
  callBotsRoute: vi.fn(),
}));
const { api, callBotsRoute } = await import("../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const bots = vi.mocked(callBotsRoute);
const { AddMemory } = await import("./BotsMemoryPage");
const { BotsMemoryList } = await import("./BotsMemoryList");

beforeEach(() => {
  for (const fn of [...Object.values(mocked), bots]) fn.mockReset();
});
afterEach(cleanup);

describe("the bots memory page's reading of a memory", () => {
  it.each([
    ["", "chats"], ["/home/u/a.md", "files"], ["~/notes/a.md", "files"], ["C:\\notes\\a.md", "files"], ["\\\\server\\a.md", "files"],
    ["gmail:abc123", "gmail"], ["Company-Brain:team/1", "company-brain"], [":odd", "other"], ["plain", "other"],
  ])("%j comes from %s", (path, kind) => {
    expect(sourceKind(path)).toBe(kind);
  });

  it("shows a Gmail subject once after the source title, and a Windows file by its name", () => {
    expect(stripSourceTitle("Gmail · Lunch on Friday", "Gmail")).toBe("Lunch on Friday");
    expect(stripSourceTitle("gmail: Lunch on Friday", "Gmail")).toBe("Lunch on Friday");
    expect(stripSourceTitle("Lunch on Friday", "Gmail")).toBe("Lunch on Friday");
    expect(fileTitle("C:\\Users\\u\\notes\\a.md")).toBe("a");
    expect(fileTitle("/home/u/Report.PDF")).toBe("Report");
  });

  it("links the exact name before one that merely begins with it", () => {
    const entities = [
      { canonicalKey: "ada-l", displayName: "Ada Lovelace" },
      { canonicalKey: "ada", displayName: "Ada" },
    ];
    expect(entityForName(" ada ", entities)?.canonicalKey).toBe("ada");
    expect(entityForName("ada l", entities)?.canonicalKey).toBe("ada-l");
    expect(entityForName("grace", entities)).toBeNull();
  });

  it("labels days and initials", () => {
    const now = new Date(2026, 5, 15, 9);
    expect(dayLabel(new Date(2026, 5, 15, 1).getTime(), now)).toBe("Today");
    expect(dayLabel(new Date(2026, 5, 14, 23).getTime(), now)).toBe("Yesterday");
    expect(dayLabel(null, now)).toBe("Earlier");
    expect(dayLabel(new Date(2025, 0, 2).getTime(), now)).toMatch(/2025/);
    expect([initials("ada lovelace-king"), initials("acme.io"), initials("  ")]).toEqual(["AL", "AI", "?"]);
  });
});

describe("adding a memory on the bots memory page", { timeout: 20_000 }, () => {
  it.each<[string, unknown, string | null]>([
    ["saved 0", { saved: 0, unavailable: true }, "Nothing was saved. Try again."],
    ["ok false", { ok: false, error: "no" }, "Nothing was saved. Try again."],
    ["saved 1", { saved: 1 }, null],
  ])("an answer of %s", async (_name, answer, text) => {
    mocked.remember.mockResolvedValue(answer);
    const done = vi.fn();
    render(<AddMemory onDone={done} onCancel={() => {}} />);
    fireEvent.change(screen.getByLabelText("New memory"), { target: { value: "  I price annual plans at two months free. " } });
    fireEvent.click(screen.getByRole("button", { name: "Remember" }));
    await waitFor(() => expect(mocked.remember).toHaveBeenCalled());
    expect(mocked.remember.mock.calls[0][0]).toEqual([
      { kind: "fact", text: "I price annual plans at two months free.", entities: [], confidence: 0.95, sourceTitle: "You told Tavro" },
    ]);
    if (text) expect(await screen.findByText(text)).toBeTruthy();
    else await waitFor(() => expect(done).toHaveBeenCalled());
    expect(done).toHaveBeenCalledTimes(text ? 0 : 1);
  });
});

describe("the bots memory list", { timeout: 20_000 }, () => {
  it("forgets a row only when the answer says deleted, and shows no Show more without more", async () => {
    bots.mockResolvedValue({ memories: [{ id: 1, text: "Ada leads the launch" }, { id: 2, text: "Grace prefers tomatoes" }], more: false });
    mocked.forgetApply.mockResolvedValueOnce({ applied: false, unavailable: true }).mockResolvedValueOnce({ applied: true, deleted: true });
    render(<BotsMemoryList />);
    await screen.findByText("Grace prefers tomatoes");
    expect(bots).toHaveBeenCalledWith("bots_memories_page", { sourceKind: null, kind: null, limit: 60, offset: 0 });
    expect(screen.queryByRole("button", { name: "Show more" })).toBeNull();
    const row = () => screen.getByText("Grace prefers tomatoes").closest(".mp-row")!;
    fireEvent.click(row().querySelectorAll("button")[row().querySelectorAll("button").length - 1]);
    fireEvent.click(screen.getByRole("button", { name: "Forget it" }));
    await screen.findByText("Could not forget it. Try again.");
    fireEvent.click(screen.getByRole("button", { name: "Forget it" }));
    await waitFor(() => expect(screen.queryByText("Grace prefers tomatoes")).toBeNull());
    expect(screen.getByText("Ada leads the launch")).toBeTruthy();
  });
});
