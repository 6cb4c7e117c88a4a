import { cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { failedLine, itemMatches, relativeTime, resultSummary, valueLabel } from "./bridgeModel";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({ api: { openaimodeInventory: vi.fn(), openaimodeApplyBridge: vi.fn(), revealPath: vi.fn() } }));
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

describe("the technical inventory's ages and filters", () => {
  const minute = 60_000, day = 24 * 60 * minute;
  it.each<[number, string]>([
    [89_000, "just now"], [90_000, "1m ago"], [59 * minute, "59m ago"], [60 * minute, "1h ago"], [29 * day, "29d ago"],
    [30 * day, "1mo ago"], [359 * day, "11mo ago"], [360 * day, "1y ago"], [725 * day, "2y ago"],
  ])("%i ms ago reads %s", (age, text) => {
    expect(relativeTime(1_000_000_000_000 - age, 1_000_000_000_000)).toBe(text);
  });

  const item = { name: "Deploy", type: "skill", syncClass: "portable", syncNote: "Uses a Claude-only hook", path: "/h/.codex/skills/deploy" };
  it.each<[string, string, string, boolean]>([
    ["all", "all", "", true], ["skill", "portable", "", true], ["rule", "all", "", false], ["all", "syncable", "", false],
    ["all", "all", "  CLAUDE-ONLY ", true], ["all", "all", "portable", true], ["all", "all", "missing", false],
  ])("type %s, sync %s, search %j passes: %s", (type, sync, search, passes) => {
    expect(itemMatches(item, type, sync, search)).toBe(passes);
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

  it("shows the technical inventory on request, filters it and reveals a file", async () => {
    mocked.openaimodeInventory.mockResolvedValue({
      ...inventory([]),
      storage: { "Codex skills": "/h/.codex/skills" },
      artifacts: { byType: { skill: 1, rule: 1 }, bySyncClass: { syncable: 1, portable: 1 } },
      artifactList: [
        { name: "Deploy", type: "skill", syncClass: "syncable", path: "/h/.codex/skills/deploy/SKILL.md", tokensEst: 1200 },
        { name: "No force push", type: "rule", syncClass: "portable", path: "/h/.codex/rules/push.md", broken: ["missing target"] },
      ],
      findings: [{ key: "f1", kind: "conflict", severity: "error", summary: "Two skills share a name", detail: "Rename one.",
        artifacts: [{ name: "Deploy", syncClass: "syncable", path: "/h/.codex/skills/deploy/SKILL.md" }] }],
    });
    mocked.revealPath.mockResolvedValue(null);
    render(<OpenAiSetupView go={() => {}} />);
    fireEvent.click(await screen.findByRole("button", { name: "Show technical inventory" }));
    expect(screen.getByText("Codex skills: /h/.codex/skills")).toBeTruthy();
    expect(screen.getByText("2 matching items")).toBeTruthy();
    expect(screen.getByText("broken")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Rules 1" }));
    expect(screen.getByText("1 matching items")).toBeTruthy();
    expect(screen.queryByText("Deploy")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("Search setup..."), { target: { value: "deploy" } });
    expect(screen.getByText("No OpenAI setup items match this filter.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Two skills share a name/ }));
    expect(screen.getByText("Rename one.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reveal" }));
    expect(mocked.revealPath).toHaveBeenCalledWith("/h/.codex/skills/deploy/SKILL.md");
  });
});
