import {
  addedBotsText, agentsAddedText, flowOf, fullSetupName, grokAgentUrl, importSwitchedOff, itemCounts, listHead, localRunText,
  pasteTexts, planSummary, readPreview, readResult, roleLine, rowLine, rowTitle, scannedFolders, secretsFoundText, SOURCES,
} from "./importText";

const result = (answer: unknown) => readResult(answer);
const named = (...names: string[]) => names.map((name) => ({ name }));

describe("the import sources", () => {
  it("lists the rows in menu order with their page titles, lines and flows", () => {
    expect(SOURCES.map((s) => [rowTitle(s), rowLine(s), flowOf(s.id)])).toEqual([
      ["Turn Claude skills into bots", "Skills, agents and memory on this computer. One click.", "local"],
      ["Claude Desktop or web", "A project or assistant you set up there. Needs one paste.", "paste"],
      ["Codex", "Skills and memory on this computer. One click.", "local"],
      ["Hermes Agent", "Agents, memory, skills and scheduled jobs. One click.", "local"],
      ["OpenClaw", "Agents, memory, skills and scheduled jobs. One click.", "local"],
      ["ChatGPT or a custom GPT", "Instructions, memory, scheduled tasks. Needs one paste.", "paste"],
      ["Import from Grok Bot", "Your agents, plus Get full setup. Reads the app, then one paste.", "grok"],
      ["Paste one bot's instructions", "From any AI app. Needs one paste.", "single"],
    ]);
  });

  it.each([
    ["claude", "other", "~/.claude/skills and ~/.claude/agents"],
    ["codex", "mac", "~/.codex/skills"],
    ["hermes", "windows", "%USERPROFILE%\\.hermes"],
    ["openclaw", "other", "~/.openclaw"],
    ["claude", "windows", "%USERPROFILE%\\.claude\\skills and %USERPROFILE%\\.claude\\agents"],
  ] as const)("names the folders of %s on %s", (source, kind, folders) => {
    expect(scannedFolders(source, kind)).toBe(folders);
  });

  it("words the paste steps per kind, an unknown kind as Claude's app", () => {
    expect(pasteTexts("codex").second).toBe("Same result, by hand. Nothing in Codex is changed.");
    expect(pasteTexts("chatgpt").second).toBe("Tavro cannot look inside ChatGPT, so this takes one paste. Nothing there is changed.");
    expect(pasteTexts("gemini")).toEqual(pasteTexts("claude_app"));
  });

  it("puts the agent id into the Grok Bot address encoded", () => {
    expect(grokAgentUrl("a b/c")).toMatch(/\/bot\/agent\/a%20b%2Fc$/);
  });
});

describe("the import messages", () => {
  it.each([
    [{ created: named("A"), skipped: [] }, "Added 1 bot."],
    [{ created: named("A", "B"), skipped: [{ name: "C", reason: "already_in_tavro" }] }, "Added 2 bots. 1 already in Tavro."],
    [{ created: [], skipped: [{ id: "x", reason: "already_in_tavro" }, { id: "y", reason: "already_in_tavro" }] }, "Added 0 bots. 2 already in Tavro."],
    [{ created: named("A"), skipped: [{ name: "C", reason: "unreadable" }] }, "Added 1 bot."],
  ])("counts the bots added and the ones already here: %j", (answer, text) => {
    expect(addedBotsText(result(answer))).toBe(text);
  });

  it.each([
    [{ created: named("A"), skipped: [], routines: [] }, "claude", "Added 1 bot. Nothing was changed in Claude."],
    [{ created: named("A", "B"), skipped: [{ id: "c", reason: "already_in_tavro" }], routines: [{ id: "r1" }] }, "hermes",
      "Added 2 bots. 1 already in Tavro. 1 routine added, switched off. Nothing was changed in Hermes."],
    [{ created: named("A"), routines: [{ id: "r1" }, { id: "r2" }] }, "openclaw", "Added 1 bot. 2 routines added, switched off. Nothing was changed in OpenClaw."],
  ])("reports a local run: %j from %s", (answer, source, text) => {
    expect(localRunText(result(answer), source)).toBe(text);
  });

  it.each([
    [{ created: named("A", "B") }, "Added 2 bots."],
    [{ created: named("A"), skipped: [{ name: "Scout", reason: "already_in_tavro" }, { id: "ledger", reason: "already_in_tavro" }] },
      "Added 1 bot. Skipped Scout, ledger, already in Tavro."],
    [{ created: [], skipped: [{ name: "Scout", reason: "already_in_tavro" }, { name: "Odd", reason: "no_instructions" }] }, "Added 0 bots. Skipped Scout, Odd."],
    [{ created: named("A"), routines: [{ id: "r" }] }, "Added 1 bot. 1 routine saved switched off."],
  ])("reports the agents brought over in one paste: %j", (answer, text) => {
    expect(agentsAddedText(result(answer))).toBe(text);
  });

  it.each([
    [{ structured: false, plan: { skills: [{ name: "s" }] } }, "Added as instructions only."],
    [{ structured: true, plan: { skills: [{ name: "s" }], memory: ["m1", "m2"], routines: [{ name: "r", understood: true }, { name: "q", understood: false }] } },
      "Found 1 skill, 2 memory lines and 1 routine."],
    [{ structured: true, plan: {} }, "Found 0 skills, 0 memory lines and 0 routines."],
  ])("sums up a plan, counting understood routines only: %j", (answer, text) => {
    expect(planSummary(readPreview(answer), false)).toBe(text);
    if (text.startsWith("Found")) expect(planSummary(readPreview(answer), true)).toBe(`${text} Untick anything you don't want.`);
  });

  it.each([[1, "1 secret was found"], [2, "2 secrets were found"], [0, "0 secrets were found"]])("words %s stripped secrets", (n, start) => {
    expect(secretsFoundText(n).startsWith(start)).toBe(true);
  });

  it("writes an item's counts and shows only telling origins", () => {
    expect(itemCounts({ id: "a", name: "a", memory: 1, routines: 2 })).toBe("1 memory note, 2 routines, switched off");
    expect(itemCounts({ id: "a", name: "a", memory: 3 })).toBe("3 memory notes");
    expect(itemCounts({ id: "a", name: "a" })).toBe("");
    expect(roleLine({ id: "a", name: "a", role: "Writes", origin: "Project my-app" })).toBe("Writes (Project my-app)");
    expect(roleLine({ id: "a", name: "a", role: "Writes", origin: "from the work profile here" })).toBe("Writes (from the work profile here)");
    expect(roleLine({ id: "a", name: "a", role: "Writes", origin: "~/.claude/skills" })).toBe("Writes");
  });

  it("cuts the full-setup name to 40 characters, keeping whole characters", () => {
    const name = "A".repeat(38);
    expect(fullSetupName(name)).toBe(`${name} f`);
    expect(fullSetupName("Scout")).toBe("Scout full");
    expect(Array.from(fullSetupName(`${"😀".repeat(37)}`))).toHaveLength(40);
  });

  it("heads the agent list by the new agents", () => {
    const agents = [{ id: "a", name: "a" }, { id: "b", name: "b" }, { id: "c", name: "c", exists: true }];
    expect(listHead(agents, ["a", "b"])).toEqual({ k: 2, n: 2, all: true, none: false });
    expect(listHead(agents, ["a", "c"])).toEqual({ k: 1, n: 2, all: false, none: false });
    expect(listHead(agents.map((a) => ({ ...a, exists: true })), [])).toEqual({ k: 0, n: 3, all: false, none: true });
  });
});

describe("the import gate", () => {
  it.each([
    [{ policy: { locked: true } }, true],
    [{ policy: { own_servers_only: true } }, true],
    [{ policy: { in_region_only: true } }, true],
    [{ policy: { locked: false } }, false],
    [{ mode: "cloud" }, false],
    [null, false],
  ])("reads %j as switched off: %s", (answer, off) => {
    expect(importSwitchedOff(answer)).toBe(off);
  });
});
