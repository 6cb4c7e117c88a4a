import { normaliseAgents, ownRuleTexts } from "./agents";
import { buildHint, changeFailure, commitCadence, dictationHint, relativeAgo } from "./automations";
import { countOf, devicesChoice, formatSyncTime, syncState } from "./cloudSync";
import { legacyCount, readScope, storeChangedText } from "./memoryScope";

describe("reading the agent list", () => {
  const agent = (over: Record<string, unknown>) => ({ id: "tagger", name: "Tagger", ...over });

  it.each([
    ["a bare list", [agent({})], ["tagger"]],
    ["an object with agents", { agents: [agent({}), agent({ id: 7 })] }, ["tagger", "7"]],
    ["an error", { error: "brain_offline" }, null],
    ["nothing", null, null],
    ["a text", "agents", null],
  ])("takes %s", (_case, answer, ids) => {
    expect(normaliseAgents(answer)?.map((a) => a.id) ?? null).toEqual(ids);
  });

  it("gives bare-text rules an id from their place and first 16 characters, enabled and the user's own", () => {
    const [read] = normaliseAgents([agent({ rules: ["Tag meeting notes with the client name", "Skip drafts"] })])!;
    expect(read.rules).toEqual([
      { id: "s0-Tag meeting note", text: "Tag meeting notes with the client name", enabled: true, builtin: false },
      { id: "s1-Skip drafts", text: "Skip drafts", enabled: true, builtin: false },
    ]);
  });

  it.each([
    ["an object rule without id", { text: "A" }, { id: "r0", text: "A", enabled: true, builtin: false }],
    ["a switched-off built-in", { id: 3, text: "B", enabled: false, builtin: 1 }, { id: "3", text: "B", enabled: false, builtin: true }],
    ["a number", 42, { id: "r0", text: "42", enabled: true, builtin: false }],
    ["null", null, { id: "r0", text: "", enabled: true, builtin: false }],
  ])("reads %s", (_case, rule, read) => {
    expect(normaliseAgents([agent({ rules: [rule] })])![0].rules).toEqual([read]);
  });

  it("fills what an agent leaves out", () => {
    const [bare, ruled, plain] = normaliseAgents([{}, { supportsRules: true, enabled: true, rulePlaceholder: "tag invoices" }, { rules: "x" }])!;
    expect(bare).toEqual({
      id: "agent-0", name: "Agent", desc: "", on: false, last: "-", editsFiles: false, rules: null, placeholder: "",
    });
    expect([ruled.on, ruled.rules, ruled.placeholder]).toEqual([true, [], "tag invoices"]);
    expect(plain.rules).toBeNull();
  });

  it("sends only the user's own rule texts, in order, without empty ones", () => {
    const [read] = normaliseAgents([agent({
      rules: [{ id: "a", text: "A", builtin: true }, { id: "b", text: "B", builtin: true }, { id: "c", text: "C" }, "", "D"],
    })])!;
    expect(ownRuleTexts(read)).toEqual(["C", "D"]);
  });
});

describe("the automations' small rules", () => {
  const NOW = Date.UTC(2026, 5, 1, 12, 0, 0);

  it.each([
    [NOW - 44_000, "just now"],
    [NOW - 90_000, "2 minutes ago"],
    [NOW - 60_000, "1 minute ago"],
    [NOW - 36 * 3600_000, "2 days ago"],
    [NOW - 5 * 3600_000, "5 hours ago"],
    [NOW - 45 * 86400_000, "2 months ago"],
    [NOW - 400 * 86400_000, "1 year ago"],
    [NOW + 60_000, "just now"],
    [0, null],
    [null, null],
    ["2026-05-01T10:00:00Z", null],
    [Number.NaN, null],
  ])("a last run at %j reads %j", (value, text) => {
    expect(relativeAgo(value, NOW)).toBe(text);
  });

  it.each([
    ["2.6", 1, 3],
    ["0", 1, 1],
    ["", 1, 1],
    ["-5", 1, 1],
    ["abc", 7, 7],
    ["500", 30, 500],
    ["0", 30, 30],
    [" 14 ", 7, 14],
  ])("a typed cadence %j with default %i commits %i days", (typed, fallback, days) => {
    expect(commitCadence(typed, fallback)).toBe(days);
  });

  it.each([
    [{ phase: "running", done: 3 }, "3 of 0 files"],
    [{ phase: "running", currentFile: "notes/plan.md", done: 3, total: 9 }, "Reading notes/plan.md…"],
    [{ phase: "paused", done: 3, total: 9 }, null],
  ])("the build %j hints %j", (build, hint) => {
    expect(buildHint(build)).toBe(hint);
  });

  it("names the dictation apps found", () => {
    expect(dictationHint({ wisprflow: { found: true, label: "Wispr Flow" }, willow: { found: false } })).toBe("Detected: Wispr Flow.");
    expect(dictationHint({ other: { found: true } })).toBe("Detected: other.");
    expect(dictationHint({})).toBe("No dictation app detected yet (Wispr Flow or Willow Voice). Connect one in Connections.");
  });

  it.each([
    [{ ok: false, error: "brain_offline" }, "Tavro's engine is not running right now, so this was not changed. Try again in a moment."],
    [{ status: { phase: "idle" }, unavailable: true }, "Tavro's engine is not running right now, so this was not changed. Try again in a moment."],
    [{ ok: false, error: "disk full" }, "This was not changed: disk full"],
    [null, "This was not changed. Try again."],
  ])("a refused change %j says why", (answer, text) => {
    expect(changeFailure(answer)).toBe(text);
  });
});

describe("the cloud sync status", () => {
  it.each([
    [{ memories: 12 }, 12],
    [{ total: 7 }, 7],
    [{ memories: "12", total: 4 }, 4],
    [{ count: 3 }, null],
    ["12", null],
    [null, null],
    [undefined, null],
    [0, 0],
  ])("counts %j as %j", (value, count) => {
    expect(countOf(value)).toBe(count);
  });

  it.each([
    [{ mode: "local", authed: true, syncEnabled: true }, "local"],
    [{ authed: true, syncEnabled: true }, "on"],
    [{ mode: "cloud", authed: true, syncEnabled: false }, "paused"],
    [{ mode: "cloud", authed: false, syncEnabled: true }, "signin"],
  ])("%j syncs %s", (status, state) => {
    expect(syncState(status)).toBe(state);
  });

  it("shows a sync time as a date, nothing for none, and an unreadable one as it came", () => {
    expect(formatSyncTime(null)).toBe("");
    expect(formatSyncTime("soon")).toBe("soon");
    expect(formatSyncTime(Date.UTC(2026, 2, 4, 9, 5))).toMatch(/Mar/);
  });

  it.each([
    [{ otherActiveCount: 2, choice: "unified" }, "unified"],
    [{ otherActiveCount: 0, choice: "unified" }, null],
    [{ otherActiveCount: 1, choice: null }, null],
    [null, null],
  ])("the other computers of %j", (devices, choice) => {
    expect(devicesChoice(devices)).toBe(choice);
  });
});

describe("the memory scope answers", () => {
  it("reads a scope, and none when it is unavailable", () => {
    expect(readScope({ ok: false, unavailable: true })).toBeNull();
    expect(readScope(null)).toBeNull();
    expect(readScope({ locations: [{ label: "Notes", kind: "drive", path: "/mnt/n", reachable: false }], store: { dir: "/d", isDefault: false } }))
      .toEqual({ locations: [{ label: "Notes", kind: "drive", path: "/mnt/n", reachable: false }], wholeHome: false, store: { dir: "/d", isDefault: false } });
  });

  it.each([[{ count: 0 }, null], [{ count: 3, error: "unreadable" }, null], [{ count: 3 }, 3], [null, null]])(
    "offers old PDF copies for %j: %j", (answer, count) => {
      expect(legacyCount(answer)).toBe(count);
    });

  it.each([[{ moved: 1 }, "Memory folder changed. Moved 1 file."], [{ moved: 3 }, "Memory folder changed. Moved 3 files."],
    [{ moved: 0 }, "Memory folder changed."], [{}, "Memory folder changed."]])("a new memory folder after %j", (answer, text) => {
    expect(storeChangedText(answer)).toBe(text);
  });
});
