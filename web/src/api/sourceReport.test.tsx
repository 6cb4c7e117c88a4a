import { render } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { rootsAnswer } from "../testing/fileAnswers";
import { serverDownAnswer } from "../testing/serverDown";
import {
  aiApp, aiAppsState, dictationApp, dictationStatus, gdriveStatus, gmailImapStatus, gmailStatus, linkedinStatus, notionStatus,
  websiteSite, websiteStatus,
} from "../testing/sourceStatus";
import { loadApiInShell } from "./apiTesting";

afterEach(() => {
  resetPage();
  vi.useRealTimers();
});

const STATUS: Record<string, unknown> = {
  roots: rootsAnswer("/home/u"),
  data_sources_scan: {
    markdownLoose: 12,
    markdownInVaults: 40,
    pdf: 3,
    obsidianFound: true,
    vaultCount: 2,
    vaults: [{ name: "Work", noteCount: 30 }, { name: "Life", noteCount: 10 }],
  },
  notion_status: notionStatus({ pageCount: 9 }),
  murmio_status: serverDownAnswer("murmio_status"),
  dictation_status: dictationStatus({}, { wisprflow: dictationApp("Wispr Flow", { found: true, noteCount: 5, memoryCount: 2 }) }),
  linkedin_status: linkedinStatus({ username: "ann", processedCount: 1, memoryCount: 6 }),
  website_status: websiteStatus([
    websiteSite("https://a.example/", { relationKind: "own", relationLabel: "I own it" }),
    websiteSite("https://b.example/"),
    websiteSite("https://c.example/", { connected: false }),
  ], { memoryCount: 3 }),
  ai_apps_state: aiAppsState([aiApp("codex", "Codex", { connected: true, canConnect: false, canDisconnect: true, status: "connected" })]),
  gmail_status: gmailStatus({ processedCount: 4, memoryCount: 1 }),
  gmail_imap_status: gmailImapStatus({ processedCount: 6, memoryCount: 8 }),
  gdrive_status: gdriveStatus(),
};

describe("sources report", () => {
  it("builds one record per source from the status answers", async () => {
    const { buildSourceReport } = await loadApiInShell((name) => STATUS[name]);
    const report = await buildSourceReport();
    expect(report.map((r) => r.key)).toEqual([
      "files", "obsidian", "notion", "murmio", "wisprflow", "willow", "linkedin", "website", "gmail", "gdrive", "aiapp:codex",
    ]);
    const byKey = Object.fromEntries(report.map((r) => [r.key, r]));
    expect(byKey.files).toEqual({
      key: "files", label: "Local files (markdown + PDF)", category: "source", connected: true, available: true,
      itemCount: 15, detail: "12 markdown, 3 PDF",
    });
    expect(byKey.obsidian).toMatchObject({ itemCount: 40, detail: "2 vault(s): Work, Life" });
    expect(byKey.notion).toMatchObject({ itemCount: 9, memoryCount: 0 });
    expect(byKey.murmio).toMatchObject({ itemCount: 0, connected: false });
    expect(byKey.wisprflow).toMatchObject({ label: "Wispr Flow", connected: true, available: true, itemCount: 5 });
    expect(byKey.willow).toMatchObject({ label: "Willow Voice", connected: false, available: false, itemCount: 0 });
    expect(byKey.linkedin).toMatchObject({ detail: "@ann", memoryCount: 6 });
    expect(byKey.website).toMatchObject({ itemCount: 2, detail: "https://a.example/ (I own it), https://b.example/" });
    expect(byKey.gmail).toMatchObject({ connected: true, available: true, itemCount: 10, memoryCount: 8 });
    expect(byKey["aiapp:codex"]).toEqual({
      key: "aiapp:codex", label: "Codex", category: "aiapp", connected: true, available: true,
    });
  });

  it.each([
    ["a read workspace", notionStatus({ pageCount: 9, processedCount: 9, memoryCount: 4 }), true, 9, 4],
    ["a workspace not read yet", notionStatus(), true, 0, 0],
    ["our server down", serverDownAnswer("notion_status"), false, 0, 0],
  ])("counts the pages and memories of %s", async (_case, notion, connected, items, memories) => {
    const { buildSourceReport } = await loadApiInShell((name) => (name === "notion_status" ? notion : STATUS[name]));
    const record = (await buildSourceReport()).find((r) => r.key === "notion");
    expect(record).toMatchObject({ connected, itemCount: items, memoryCount: memories });
  });

  it.each([
    ["connected with no sites listed", websiteStatus([]), 1],
    ["connected while no listed site is", websiteStatus([websiteSite("https://a.example/", { connected: false })]), 1],
    ["not connected", serverDownAnswer("website_status"), 0],
  ])("counts a website source %s", async (_case, website, counted) => {
    const { buildSourceReport } = await loadApiInShell((name) => (name === "website_status" ? website : STATUS[name]));
    expect((await buildSourceReport()).find((r) => r.key === "website")?.itemCount).toBe(counted);
  });

  it("leaves out what could not be read, and the folder scan without a home folder", async () => {
    const { buildSourceReport, invoke } = await loadApiInShell((name) => {
      if (name === "gmail_imap_status") return serverDownAnswer("gmail_imap_status");
      throw "down";
    });
    expect(await buildSourceReport()).toEqual([
      { key: "gmail", label: "Gmail", category: "source", connected: false, available: false, itemCount: 0, memoryCount: 0 },
    ]);
    expect(invoke.mock.calls.map(([name]) => name)).not.toContain("data_sources_scan");
  });

  it("sends the report once, twenty seconds after the screen mounts", async () => {
    vi.useFakeTimers();
    const { useStartupSourceReport, invoke } = await loadApiInShell((name) =>
      name === "client_sources_report" ? { ok: true } : STATUS[name],
    );
    function Screen() {
      useStartupSourceReport();
      return null;
    }
    const { rerender } = render(<Screen />);
    await vi.advanceTimersByTimeAsync(19_999);
    expect(invoke).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    rerender(<Screen />);
    await vi.advanceTimersByTimeAsync(60_000);
    const reports = invoke.mock.calls.filter(([name]) => name === "client_sources_report");
    expect(reports).toHaveLength(1);
    expect((reports[0][1] as { sources: unknown[] }).sources).toHaveLength(11);
  });

  it("answers false instead of rejecting", async () => {
    const { sendSourceReport } = await loadApiInShell(() => {
      throw "down";
    });
    await expect(sendSourceReport()).resolves.toBe(false);
  });
});
