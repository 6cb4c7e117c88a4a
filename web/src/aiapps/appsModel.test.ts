import {
  type AiApp, appsStatus, compactOrder, connectedHeadline, connectedMessage, listedApps, rowAction, rowDisabled, rowLabel, sheetDisabled,
  sheetTileTip, sheetTitle,
} from "./appsModel";
import { policySummary, toolGroups } from "./accessModel";
import { normalizeMcpPolicy } from "../ui/formatting";

const app = (over: Partial<AiApp>): AiApp => ({ id: "x", name: "X", ...over });

describe("an AI app's row", () => {
  it.each<[string, Partial<AiApp>, string, boolean, string]>([
    ["connected", { connected: true, canDisconnect: true }, "Disconnect", false, "disconnect"],
    ["connected without a way back", { connected: true }, "Disconnect", true, "nothing"],
    ["manual even though it could connect", { status: "manual", canConnect: true }, "Manual", false, "manual"],
    ["ready to connect", { canConnect: true }, "Connect", false, "connect"],
    ["with an install address", { installUrl: "https://get.example" }, "Get app", false, "install"],
    ["with an unreadable file and an install address", { installUrl: "https://get.example", configParseError: true }, "Manual", false, "manual"],
    ["not found: its manual setup stays open", { status: "missing" }, "Manual", false, "manual"],
    ["OpenClaw by browser sign-in", { id: "openclaw", canConnect: true, connectMode: "remote-oauth" }, "Connect", false, "signIn"],
    ["OpenClaw without a team server", { id: "openclaw", canConnect: false, status: "detected", connectMode: "remote-oauth" }, "Manual", true, "manual"],
  ])("%s", (_what, over, label, disabled, action) => {
    expect([rowLabel(app(over)), rowDisabled(app(over), false), rowAction(app(over))]).toEqual([label, disabled, action]);
    expect(rowDisabled(app(over), true)).toBe(true);
  });
});

describe("the listed apps", () => {
  const state = {
    apps: [
      app({ id: "a", name: "A" }), app({ id: "b", name: "B", canConnect: true }), app({ id: "openclaw", name: "OpenClaw", connected: true }),
      app({ id: "c", name: "C", connected: true }), app({ id: "d", name: "D", status: "detected" }),
    ],
  };

  it("drops OpenClaw from the list and every count when asked", () => {
    const without = listedApps(state, false);
    expect(without.map((a) => a.id)).toEqual(["a", "b", "c", "d"]);
    expect(connectedHeadline(without)).toBe("1 AI app connected");
    expect(connectedHeadline(listedApps(state, true))).toBe("2 AI apps connected");
    expect(appsStatus(without, false)).toEqual({ loading: false, connectedCount: 1, connectableCount: 2 });
    expect(listedApps({ apps: "nope" }, true)).toEqual([]);
    expect(listedApps(null, true)).toEqual([]);
  });

  it("puts connected apps first and connectable ones next in the compact layouts, ties kept in order", () => {
    expect(compactOrder(listedApps(state, true)).map((a) => a.id)).toEqual(["openclaw", "c", "b", "d", "a"]);
  });

  it("reports the tools the probe saw after a connect", () => {
    expect(connectedMessage("Cursor", { ok: true, toolCount: 12 })).toBe("Cursor connected, MCP answered with 12 tools.");
    expect(connectedMessage("Cursor", { ok: true })).toBe("Cursor connected, MCP answered with 0 tools.");
    expect(connectedMessage("Cursor", { ok: false, toolCount: 12 })).toBe("Cursor connected.");
  });
});

describe("the sheet layout", () => {
  const on = (name: string) => app({ id: name, name, connected: true });

  it.each<[string, AiApp[], boolean, string]>([
    ["before the first load", [on("Cursor")], false, "Use your memory in Claude, ChatGPT and more"],
    ["with nothing connected", [app({ name: "Cursor" })], true, "Use your memory in Claude, ChatGPT and more"],
    ["both Claude apps", [on("Claude Desktop"), on("Claude Code")], true, "Claude uses your memory"],
    ["three apps", [on("Claude Desktop"), on("ChatGPT / Codex"), on("Cursor"), app({ name: "Grok" })], true,
      "Claude, ChatGPT and Cursor use your memory"],
    ["two apps", [on("Cursor"), on("Grok")], true, "Cursor and Grok use your memory"],
    ["the endings in any letter case, and a name that is only an ending", [on("Claude DESKTOP"), on(" / Codex"), on("OpenClaw")], true,
      "Claude and OpenClaw use your memory"],
  ])("titles %s", (_what, apps, loaded, title) => {
    expect(sheetTitle(apps, loaded)).toBe(title);
  });

  it.each<[string, Partial<AiApp>, string | undefined, boolean]>([
    ["connected", { connected: true, canDisconnect: true }, "X is connected", true],
    ["connected, to be restarted", { connected: true, needsRestart: true }, "Connected. Restart X to apply.", true],
    ["ready to connect", { canConnect: true, detail: "Found in ~/.cursor" }, "Found in ~/.cursor", false],
    ["manual", { status: "manual" }, undefined, false],
    ["not found: its manual setup stays open", { status: "missing", detail: "Not on this computer" }, "Not on this computer", false],
    ["that cannot connect in this version", { id: "openclaw", status: "unavailable", detail: "Not yet" }, "Not yet", true],
  ])("a tile %s", (_what, over, tip, disabled) => {
    expect([sheetTileTip(app(over)), sheetDisabled(app(over), false)]).toEqual([tip, disabled]);
    expect(sheetDisabled(app({ canConnect: true }), true)).toBe(true);
  });
});

describe("the summary of the access policy", () => {
  const tools = Array.from({ length: 12 }, (_, i) => ({ id: `t${i}`, label: `T${i}`, group: i < 6 ? "Notes" : i < 11 ? "Memories" : "Writing" }));
  const kinds = ["fact", "preference", "decision", "event", "relationship", "insight"];
  const policy = (stored: unknown) => normalizeMcpPolicy(stored)!;

  it.each<[string, unknown, ToolsAndKinds, string]>([
    ["the default policy with the full catalogue", {}, [tools, kinds], "All 12 permissions on · all memory kinds visible"],
    ["two tools off, a kind hidden and three private rules",
      { tools: { t0: false, t5: false }, kinds: { event: false }, blockedWords: ["a", "b"], privateFolders: ["/p"] },
      [tools, kinds], "10 of 12 permissions on · 5 of 6 memory kinds visible · 3 private rules"],
    ["one private rule", { privateFolders: ["/p"] }, [tools, kinds], "All 12 permissions on · all memory kinds visible · 1 private rule"],
    ["outside the native shell", {}, [[], []], "Full notes and memories access"],
    ["malformed stored parts", { tools: "x", kinds: [1], blockedWords: "y" }, [[], []], "Full notes and memories access"],
  ])("%s", (_what, stored, [t, k], summary) => {
    expect(policySummary(policy(stored), t, k)).toBe(summary);
  });

  it("lists each group once, in the order of first appearance, without empty ones", () => {
    expect(toolGroups([...tools, { id: "z", label: "Z", group: "" }, { id: "y", label: "Y", group: "Notes" }])).toEqual(["Notes", "Memories", "Writing"]);
  });
});

type ToolsAndKinds = [{ id: string; label: string; group?: string }[], string[]];
