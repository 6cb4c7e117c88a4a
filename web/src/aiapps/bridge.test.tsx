import { cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { failedLine, resultSummary, valueLabel } from "./bridgeModel";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({ api: { openaimodeInventory: vi.fn(), openaimodeApplyBridge: vi.fn() } }));
const { api } = await import("../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { OpenAiSetupView } = await import("./OpenAiSetupView");

describe("the bridge's labels and result lines", () => {
  it.each<[object, string]>([
    [{ dryRun: true, willCreate: 1 }, "1 item would be created"],
    [{ dryRun: true }, "0 items would be created"],
    [{ dryRun: false, created: [{}, {}], skipped: [{}] }, "2 items copied · 1 already imported"],
    [{ created: [{}] }, "1 item copied"],
  ])("%j reads %s", (result, line) => {
    expect(resultSummary(result)).toBe(line);
  });

  it("counts failures and labels known values", () => {
    expect(failedLine({ errors: [{}] })).toBe("1 item failed. Nothing failed silently.");
    expect(failedLine({ errors: [] })).toBeNull();
    expect([valueLabel("ready"), valueLabel("portable"), valueLabel("other")]).toEqual([["Ready to import", "good"], ["Needs review", "warn"], ["other", ""]]);
  });
});

const inventory = (actions: object[]) => ({ bridge: { summary: { ready: 3 }, surfaces: [], actions } });
const action = { id: "a1", confidence: "ready", direction: "claude-to-codex", title: "Copy skills", targetRoot: "/h/.codex/skills", operation: { op: "skills" } };

beforeEach(() => { for (const fn of Object.values(mocked)) fn.mockReset(); });
afterEach(cleanup);

describe("the bridge screen", { timeout: 20_000 }, () => {
  it("previews, copies and rescans with force after a copy", async () => {
    mocked.openaimodeInventory.mockResolvedValue(inventory([action]));
    mocked.openaimodeApplyBridge.mockResolvedValueOnce({ ok: true, dryRun: true, willCreate: 2, preview: [{ name: "s1", target: "/t/s1" }] })
      .mockResolvedValueOnce({ ok: true, dryRun: false, created: [{ name: "s1", target: "/t/s1" }], errors: [{}] });
    render(<OpenAiSetupView go={() => {}} />);
    fireEvent.click(await screen.findByRole("button", { name: "Preview" }));
    await screen.findByText("2 items would be created");
    expect(mocked.openaimodeApplyBridge).toHaveBeenLastCalledWith({ op: "skills" }, true);
    fireEvent.click(screen.getByRole("button", { name: "Copy to Codex" }));
    await screen.findByText("1 item copied");
    expect(screen.getByText("1 item failed. Nothing failed silently.")).toBeTruthy();
    await waitFor(() => expect(mocked.openaimodeInventory).toHaveBeenLastCalledWith(true));
    expect(mocked.openaimodeInventory.mock.calls[0]).toEqual([false]);
  });

  it("offers no run for an action of another direction, and keeps the inventory when a rescan fails", async () => {
    mocked.openaimodeInventory.mockResolvedValueOnce(inventory([{ ...action, direction: "codex-to-claude" }]))
      .mockRejectedValueOnce(new Error("scan broke"));
    render(<OpenAiSetupView go={() => {}} />);
    await screen.findByText("Copy skills");
    expect(screen.queryByRole("button", { name: "Preview" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Rescan" }));
    await screen.findByText("scan broke");
    expect(screen.getByText("Copy skills")).toBeTruthy();
  });

  it("shows the unavailable card and the empty plan when the scan is rejected at once", async () => {
    mocked.openaimodeInventory.mockRejectedValue("no");
    render(<OpenAiSetupView go={() => {}} />);
    await screen.findByText("The local brain is unavailable, so Tavro cannot scan OpenAI setup right now.");
    expect(screen.getByText("OpenAI bridge scan failed.")).toBeTruthy();
    expect(screen.getByText("No bridge opportunities found yet. Rescan after adding Claude or Codex setup items.")).toBeTruthy();
  });
});
