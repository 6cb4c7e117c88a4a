import { describe, expect, it } from "vitest";
import { cardShape, ageNote, relativeTime, shareText } from "./findingModel";
import { type Artifact, type Inventory, countsLine, ignoreTarget, isHidden, itemSets, limitsLine, scopeLabel, setupState,
  tokenFormat, unusedDays } from "./setupModel";
import { contentsLine, lastUseText, namesSummary, chooserNames } from "./pluginsModel";
import { shownFindings, pluginGroups, passesFilter } from "./browseModel";

describe("the state a Claude setup answer puts the screen in", () => {
  const notRunning = { enabled: false, artifacts: { total: 0, byType: {}, broken: 0 }, findings: [], artifactList: [], unavailable: true };
  it.each<[string, Inventory, string]>([
    ["the not-running fallback", notRunning, "unreadable"],
    ["a rejected call", { unavailable: true }, "unreadable"],
    ["a failed read", { ok: false, error: "zelko error" }, "failed"],
    ["a failed read that also says the scout is off", { ok: false, enabled: false }, "failed"],
    ["the scout switched off", { enabled: false, artifacts: { total: 0 }, findings: [], artifactList: [] }, "scout-off"],
    ["an answer that leaves enabled out", { artifactList: [] }, "scout-off"],
    ["an inventory marked unavailable", { enabled: true, unavailable: true }, "unreadable"],
    ["an inventory", { ok: true, enabled: true, artifactList: [] }, "readable"],
  ])("%s", (_, inventory, state) => {
    expect(setupState(inventory)).toBe(state);
  });
});

describe("scope labels", () => {
  it.each([
    ["global", "user"], ["desktop", "Claude Desktop"], ["claude-code", "Claude Code"], ["plugin:tools/lint", "plugin · tools/lint"],
    ["project:site", "project · site"], ["plugins", "plugins"], ["", ""],
  ])("%j reads %j", (scope, label) => expect(scopeLabel(scope)).toBe(label));
});

describe("what hides an item from Tavro", () => {
  const ignore = { folders: ["/h/.claude/skills/pdf"], files: ["/h/.claude/agents/a.md"] };
  it.each<[string, Artifact, ReturnType<typeof ignoreTarget>, boolean]>([
    ["a skill is its folder", { type: "skill", path: "/h/.claude/skills/pdf/SKILL.md" }, { path: "/h/.claude/skills/pdf", kind: "folder" }, true],
    ["in any letter case, with backslashes", { type: "skill", path: "C:\\u\\skills\\x\\skill.MD" }, { path: "C:\\u\\skills\\x", kind: "folder" }, false],
    ["a skill file by another name is the file", { type: "skill", path: "/h/s.md" }, { path: "/h/s.md", kind: "file" }, false],
    ["an agent is its file", { type: "agent", path: "/h/.claude/agents/a.md" }, { path: "/h/.claude/agents/a.md", kind: "file" }, true],
    ["an agent's folder in the store does not hide it", { type: "agent", path: "/h/.claude/skills/pdf" }, { path: "/h/.claude/skills/pdf", kind: "file" }, false],
    ["an MCP server has none", { type: "mcp-config", path: "/h/.claude.json" }, null, false],
    ["nor has an item without a path", { type: "agent" }, null, false],
  ])("%s", (_, item, target, hidden) => {
    expect(ignoreTarget(item)).toEqual(target);
    expect(isHidden(item, ignore)).toBe(hidden);
  });
});

describe("the item sets of an inventory", () => {
  const artifactList: Artifact[] = [
    { id: "a", type: "agent", name: "rev", scope: "global", path: "/h/a.md" },
    { id: "p", type: "skill", name: "lint", scope: "plugin:tools/x", path: "/h/p/SKILL.md" },
    { id: "m1", type: "mcp-config", name: "db", scope: "claude-code", path: "/h/.claude.json" },
    { id: "m2", type: "mcp-config", name: "db", scope: "claude-code", path: "/h/other.json" },
    { id: "m3", type: "mcp-config", name: "db", scope: "desktop", path: "/h/d.json" },
    { id: "m4", type: "mcp-config", name: "web", scope: "project:site", path: "/h/site/.mcp.json" },
    { id: "m5", type: "mcp-config", scope: "desktop", path: "/h/d.json" },
  ];
  const ignore = { folders: [], files: ["/h/a.md"] };

  it("keeps hidden items out of the own items but in the export, and plugin items out of both", () => {
    const sets = itemSets({ artifactList }, ignore, false);
    expect(sets.pluginItems.map((a) => a.id)).toEqual(["p"]);
    expect(sets.ownItems.map((a) => a.id)).toEqual(["m1", "m2", "m3", "m4", "m5"]);
    expect(sets.hiddenCount).toBe(1);
    expect(sets.exportItems.map((a) => a.id)).toEqual(["a", "m1", "m2", "m3", "m4", "m5"]);
    expect(itemSets({ artifactList }, ignore, true).ownItems.map((a) => a.id)).toContain("a");
  });

  it("offers one MCP server per app and name, only for named Claude Code and Desktop servers", () => {
    expect(itemSets({ artifactList }, ignore, false).exportMcpServers).toEqual([
      { name: "db", target: "claude-code" }, { name: "db", target: "desktop" },
    ]);
  });
});

describe("numbers and lines of the header", () => {
  it.each([[12345, "12k"], [10000, "10k"], [1500, "1.5k"], [1000, "1.0k"], [999, "999"], [0, "0"]])("%d tokens read %s", (n, text) => {
    expect(tokenFormat(n)).toBe(text);
  });

  it("counts own items by noun, memory files of both kinds together", () => {
    const items = [{ type: "agent" }, { type: "claude-md" }, { type: "memory" }, { type: "mcp-config" }, { type: "skill" }, { type: "skill" }];
    expect(countsLine(items)).toBe("1 connector · 1 agent · 2 skills · 2 memory files");
    expect(countsLine([])).toBe("");
  });

  it("says what the limits cut", () => {
    expect(limitsLine({ artifactsTruncated: true, artifactsShown: 500, artifactsTotal: 812, symlinksSkipped: 1 })).toBe(
      "Showing 500 of 812 items (marketplace add-ons were trimmed first). 1 symlinked folder was skipped (Claude Code does not follow symlinks either).");
    expect(limitsLine({ findingsTruncated: true, findingsShown: 50, findingsTotal: 60, driftTruncated: true, symlinksSkipped: 3 })).toBe(
      "Showing 50 of 60 findings. Some drifted-copy comparisons were skipped past the cap. 3 symlinked folders were skipped (Claude Code does not follow symlinks either).");
    expect(limitsLine({ artifactsTruncated: false, symlinksSkipped: 0 })).toBe("");
  });
});

describe("an agent not used here", () => {
  const now = Date.UTC(2026, 5, 1);
  const day = 86_400_000;
  const agent = { type: "agent", path: "/h/a.md", mtime: now - 20 * day };
  const used = (entry: number | false | undefined, usage = { ready: true, windowDays: 60 }) =>
    ({ usage, agentsLastUsed: entry === undefined ? {} : { "/h/a.md": entry } });
  it.each<[string, Artifact, Inventory, number | null]>([
    ["never used in the window", agent, used(false), 60],
    ["the window defaults to 90 days", agent, used(false, { ready: true } as never), 90],
    ["used", agent, used(now - day), null],
    ["no entry at all", agent, used(undefined), null],
    ["usage not ready", agent, used(false, { ready: false, windowDays: 60 }), null],
    ["changed 13 days ago", { ...agent, mtime: now - 13 * day }, used(false), null],
    ["a skill", { ...agent, type: "skill" }, used(false), null],
  ])("%s", (_, item, inventory, days) => {
    expect(unusedDays(item, inventory, now)).toBe(days);
  });
});

describe("finding cards by kind", () => {
  it.each<[object, string, string, string]>([
    [{ kind: "shadowed", severity: "warn" }, "shadowed", "Shadowed · edits ignored", "warn"],
    [{ kind: "shadowed", severity: "low" }, "shadowed", "Shadowed · harmless duplicate", "low"],
    [{ kind: "drift" }, "drifted", "Drifted copy · differs here", "warn"],
    [{ type: "broken", severity: "warn" }, "broken", "Broken · not loading", "warn"],
    [{ kind: "broken" }, "broken", "Broken · cosmetic", ""],
    [{ kind: "bloat", severity: "warn" }, "cost", "Always loaded · token cost", "low"],
    [{ kind: "overbroad" }, "broad", "Too broad · triggers wrong", "low"],
    [{ kind: "overlap", severity: "warn" }, "overlap", "Overlap · you decide", "low"],
    [{ kind: "contradiction" }, "contradiction", "Contradiction · your call", "warn"],
    [{ kind: "memory-overflow" }, "plain", "Memory cut off", ""],
    [{ kind: "heavy-descriptions" }, "plain", "Long descriptions", ""],
    [{ kind: "stale-cache", type: "broken" }, "plain", "stale-cache", ""],
  ])("%j", (finding, form, label, severity) => {
    expect(cardShape(finding)).toMatchObject({ form, label, severity });
  });
});

describe("times and shares on the cards", () => {
  const hour = 3_600_000;
  const loaded = Date.UTC(2026, 0, 10);
  it.each<[number | undefined, number | undefined, string | null]>([
    [loaded + 36 * hour, loaded, "⚠ 2 days newer than the loaded copy"],
    [loaded + 10 * hour, loaded, null],
    [loaded + 12 * hour, loaded, "⚠ 1 day newer than the loaded copy"],
    [loaded - 30 * hour, loaded, "1 day older than the loaded copy"],
    [loaded - 72 * hour, loaded, "3 days older than the loaded copy"],
    [undefined, loaded, null],
    [loaded, undefined, null],
  ])("a copy at %s against %s", (mtime, winner, text) => {
    expect(ageNote(mtime, winner)?.text ?? null).toBe(text);
  });

  it.each([[0.4, "<1%"], [12.345, "12.3%"], [1, "1.0%"], [0, "<1%"]])("%d percent reads %s", (pct, text) => {
    expect(shareText(pct)).toBe(text);
  });

  const now = Date.UTC(2026, 0, 1);
  it.each<[number, string]>([
    [89_000, "just now"], [5 * 60_000, "5m ago"], [3 * hour, "3h ago"], [29 * 24 * hour, "29d ago"],
    [45 * 24 * hour, "1mo ago"], [400 * 24 * hour, "1y ago"],
  ])("%d ms ago reads %s", (age, text) => {
    expect(relativeTime(now - age, now)).toBe(text);
  });
  it("gives no text for an empty time", () => expect(relativeTime(0, now)).toBe(""));
});

describe("plugin rows and the chooser", () => {
  it("lists what a plugin brings", () => {
    expect(contentsLine({ key: "k", counts: { agent: 1, skill: 2, mcp: 1 }, hasHooks: true })).toBe("1 agent · 2 skills · 1 tool server · background checks");
    expect(contentsLine({ key: "k", counts: {} })).toBe("Nothing Tavro can see");
  });

  it.each([[0, "Used today"], [1, "Used yesterday"], [29, "Used 29 days ago"], [30, "Used 1 month ago"], [95, "Used 3 months ago"]])(
    "used %d days ago reads %s", (days, text) => {
      const now = Date.UTC(2026, 3, 1);
      expect(lastUseText(now - days * 86_400_000, now)).toBe(text);
    });

  it("tells a shared name apart by its marketplace and cuts the summary at six", () => {
    const names = chooserNames([{ key: "a@m1", name: "fmt", marketplace: "m1" }, { key: "a@m2", name: "fmt", marketplace: "m2" }, { key: "b", name: "lint" }]);
    expect(names).toEqual(["fmt (m1)", "fmt (m2)", "lint"]);
    expect(namesSummary(["a", "b", "c", "d", "e", "f", "g", "h"])).toBe("a, b, c, d, e, f, and 2 more.");
    expect(namesSummary(["a"])).toBe("a.");
  });
});

describe("what the browse view shows", () => {
  const own = { type: "agent", name: "Reviewer", scope: "global", path: "/h/r.md" };
  const plugged = { type: "agent", name: "Helper", scope: "plugin:kit/x", path: "/h/kit/h.md" };
  it("finds an item by its scope label and type label, not by raw scope", () => {
    expect(passesFilter(own, "all", "user")).toBe(true);
    expect(passesFilter(own, "all", "agents")).toBe(true);
    expect(passesFilter(own, "skill", "")).toBe(false);
  });

  it("leaves out findings about plugin items alone and puts warnings first", () => {
    const findings = [
      { key: "1", severity: "low", summary: "mild", artifacts: [own] },
      { key: "2", severity: "warn", summary: "plugin only", artifacts: [plugged] },
      { key: "3", severity: "warn", summary: "by name", artifacts: ["Helper"] },
      { key: "4", summary: "general", artifacts: [] },
    ];
    expect(shownFindings(findings, "all", "", [own]).map((f) => f.key)).toEqual(["3", "1", "4"]);
    expect(shownFindings(findings, "agent", "", [own]).map((f) => f.key)).toEqual(["1"]);
    expect(shownFindings(findings, "all", "helper", [own]).map((f) => f.key)).toEqual(["3"]);
  });

  it("groups plugin items by plugin, largest first", () => {
    const items = [plugged, { ...plugged, scope: "plugin:big" }, { ...plugged, scope: "plugin:big/y" }, { ...plugged, scope: "plugin:" }];
    expect(pluginGroups(items).map((g) => [g.plugin, g.items.length])).toEqual([["big", 2], ["kit", 1], ["unknown", 1]]);
  });
});
