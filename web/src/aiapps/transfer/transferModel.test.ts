import { describe, expect, it } from "vitest";
import {
  defaultDecision, exportButtonLabel, exportItems, exportResultLine, importResultLine, mcpOriginNote, mcpRuns, outcome,
  restoreLine, type SetupMcpServer, shownDecision, statusChip, summaryLine, withDecision, noDecisions,
} from "./transferModel";

const server = (name: string, target: SetupMcpServer["target"]): SetupMcpServer => ({ name, target });

describe("the export panel's texts", () => {
  it.each<[number, boolean, string]>([
    [0, false, "Export 0 items…"],
    [1, false, "Export 1 item…"],
    [12, false, "Export 12 items…"],
    [3, true, "Writing zip…"],
  ])("%i items, busy %s: %s", (n, busy, label) => {
    expect(exportButtonLabel(n, busy)).toBe(label);
  });

  it.each<[SetupMcpServer[], string | null]>([
    [[], null],
    [[server("a", "claude-code"), server("b", "claude-code")], "2 from Claude Code. Each one is restored into the app it came from."],
    [[server("a", "claude-code"), server("b", "desktop")], "1 from Claude Code, 1 from Claude Desktop. Each one is restored into the app it came from."],
    [[server("b", "desktop")], "0 from Claude Code, 1 from Claude Desktop. Each one is restored into the app it came from."],
  ])("the origin note of %j", (servers, note) => {
    expect(mcpOriginNote(servers)).toBe(note);
  });

  it.each<[object, string]>([
    [{ ok: true, count: 1, mcpCount: 0 }, "Saved a zip with 1 file."],
    [{ ok: true, count: 4, mcpCount: 1 }, "Saved a zip with 4 files and 1 MCP server."],
    [{ ok: true, count: 0, mcpCount: 3 }, "Saved a zip with 0 files and 3 MCP servers."],
    [{ ok: true }, "Saved a zip with 0 files."],
  ])("%j reads %s", (result, line) => {
    expect(exportResultLine(result as never)).toBe(line);
  });

  it("exports every artifact but the MCP server entries", () => {
    const item = (type: string) => ({ id: type, type, name: type, scope: "global", path: `/h/${type}` });
    expect(exportItems([item("skill"), item("mcp-config"), item("claude-md")]).map((i) => i.type)).toEqual(["skill", "claude-md"]);
  });
});

describe("a step's answer", () => {
  const FALLBACK = "Could not read that zip.";
  it.each<[string, unknown, object]>([
    ["a success", { ok: true, files: [] }, { ok: { ok: true, files: [] } }],
    ["the server's error", { ok: false, error: "zip has no manifest" }, { error: "zip has no manifest" }],
    ["the brain being down", { ok: false, unavailable: true, error: "Tavro brain is unavailable" }, { error: "Tavro brain is unavailable" }],
    ["an outage without a text", { ok: false, unavailable: true }, { error: FALLBACK }],
    ["the answer outside the desktop program", { unavailable: true }, { error: FALLBACK }],
    ["a failed body", { error: "background task failed: panicked", unavailable: true }, { error: FALLBACK }],
    ["a blank error", { ok: false, error: "  " }, { error: FALLBACK }],
    ["no answer", null, { error: FALLBACK }],
    ["ok that is not true", { ok: "yes" }, { error: FALLBACK }],
  ])("%s", (_what, answer, expected) => {
    expect(outcome(answer, FALLBACK)).toEqual(expected);
  });
});

describe("the import preview's texts", () => {
  it.each<[unknown, string, string]>([
    ["missing", "new here", "ok"],
    ["differs", "differs", "warn"],
    ["identical", "same", "dim"],
    ["unreadable-source", "unreadable", "error"],
    ["unavailable", "Claude Desktop not set up here", "dim"],
    ["locked", "locked", "dim"],
    ["toString", "toString", "dim"],
    [undefined, "", "dim"],
  ])("status %j shows %j", (status, label, tone) => {
    expect(statusChip(status)).toEqual({ label, tone });
  });

  it("sums up the preview, reading absent counts as 0", () => {
    expect(summaryLine({ missing: 2, differs: 1, identical: 5, mcpMissing: 1 })).toBe("2 new, 1 differ, 5 already here · MCP: 1 new, 0 differ");
  });

  it.each<[object, string]>([
    [{ command: "npx", args: ["-y", "server-x"] }, "npx -y server-x"],
    [{ command: null, url: "https://mcp.example/sse" }, "https://mcp.example/sse"],
    [{}, ""],
  ])("an MCP server %j runs %j", (entry, line) => {
    expect(mcpRuns(entry)).toBe(line);
  });

  it.each<[object, string]>([
    [{ ok: true, placed: 1, mcpMerged: 1, skipped: 0 }, "Imported 1 file, merged 1 MCP server, skipped 0."],
    [{ ok: true, placed: 3, mcpMerged: 0, skipped: 2, backedUp: 1 }, "Imported 3 files, merged 0 MCP servers, skipped 2. Backed up 1 existing item (reversible)."],
    [{ ok: true, placed: 2, mcpMerged: 2, skipped: 1, backedUp: 4 }, "Imported 2 files, merged 2 MCP servers, skipped 1. Backed up 4 existing items (reversible)."],
  ])("%j reads %s", (result, line) => {
    expect(importResultLine(result as never)).toBe(line);
  });

  it("tells how many files the restore put back", () => {
    expect(restoreLine({ ok: true, restored: 1 })).toBe("Restored 1 file from the backup. Everything this import overwrote is back the way it was.");
    expect(restoreLine({ ok: true, restored: 2 })).toMatch(/^Restored 2 files from/);
  });
});

describe("decisions", () => {
  it.each<["files" | "mcp", string, string]>([
    ["files", "missing", "take-theirs"],
    ["files", "differs", "keep-mine"],
    ["files", "identical", "skip"],
    ["files", "unreadable-source", "skip"],
    ["mcp", "missing", "take-theirs"],
    ["mcp", "differs", "keep-mine"],
    ["mcp", "identical", "keep-mine"],
    ["mcp", "unavailable", "keep-mine"],
  ])("a %s entry that is %s defaults to %s", (group, status, decision) => {
    expect(defaultDecision(group, status)).toBe(decision);
  });

  it("shows the stored choice over the default, each group on its own", () => {
    const set = withDecision(noDecisions(), "files", "claude/agents/a.md", "take-theirs");
    expect(shownDecision(set, "files", "claude/agents/a.md", "differs")).toBe("take-theirs");
    expect(shownDecision(set, "mcp", "claude/agents/a.md", "differs")).toBe("keep-mine");
    expect(shownDecision(set, "files", "constructor", "missing")).toBe("take-theirs");
  });
});
