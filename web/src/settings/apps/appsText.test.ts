import {
  claudeAppLine, claudeAppsOf, fixOf, foundLine, importedLine, offeredApps, preselected, typedValues, waitingText,
} from "./appsText";

const app = (name: string, status: string, tools: unknown[] = []) => ({ name, status, tools });

describe("the Claude apps", () => {
  it.each([
    [[app("gmail", "needs-auth"), app("notion", "needs-auth"), app("claude.ai Drive", "needs-auth")], "3 more apps in Claude need a sign-in"],
    [[app("gmail", "needs-auth")], "1 more app in Claude needs a sign-in"],
    [[app("gmail", "needs-auth"), app("linear", "failed")], "2 more apps in Claude are not ready yet"],
    [[app("linear", "failed")], "1 more app in Claude is not ready yet"],
  ])("fold %# reads %s", (waiting, text) => expect(waitingText(waiting)).toBe(text));

  it.each([
    [app("gmail", "connected", [{}, {}]), "2 actions", "retry"],
    [app("gmail", "connected", [{}]), "1 action", "retry"],
    [app("claude.ai Google Drive", "needs-auth"), "Needs you to connect it in Claude", "connect"],
    [app("claude.ai Google Drive", "failed"), "Not connected", "connect"],
    [app("linear", "needs-auth"), "Sign in: in Claude Code, type /mcp and pick it", "signIn"],
    [app("linear", "failed"), "Not connected", "retry"],
  ])("%o reads %s", (given, line, fix) => {
    expect(claudeAppLine(given)).toBe(line);
    expect(fixOf(given)).toBe(fix);
  });

  it("reads a failed answer as its error and no apps", () => {
    expect(claudeAppsOf({ servers: [app("gmail", "connected")], error: { message: "Claude Code is not signed in" } }))
      .toEqual({ servers: [app("gmail", "connected")], error: "Claude Code is not signed in" });
    expect(claudeAppsOf(null)).toEqual({ servers: [], error: null });
  });
});

describe("the apps brought over", () => {
  it.each([
    [{ name: "n", from_label: "Cursor", where: "global", ready: true, needs: [{ key: "a", set: true }] }, "From Cursor, global. Ready for your bots."],
    [{ name: "n", from_label: "Codex", ready: false, needs: [{ key: "a", set: true }, { key: "b" }] }, "From Codex. Needs one key before your bots can use it."],
    [{ name: "n", from_label: "Codex", ready: false, needs: [{ key: "a" }, { key: "b" }] }, "From Codex. Needs 2 keys before your bots can use it."],
  ])("%o reads %s", (given, line) => expect(importedLine(given)).toBe(line));

  it("offers only apps that are new, ticking the ones that are on and not from Claude Code", () => {
    const found = [
      { id: "1", name: "linear", from: "cursor" },
      { id: "2", name: "notion", from: "codex", exists: true },
      { id: "3", name: "notion", from: "cursor", duplicate: true },
      { id: "4", name: "sentry", from: "cursor", disabled: true },
      { id: "5", name: "github", from: "claude_code" },
    ];
    const offered = offeredApps(found);
    expect(offered.map((f) => f.id)).toEqual(["1", "4", "5"]);
    expect(preselected(offered)).toEqual(["1"]);
  });

  it.each([
    [{ id: "1", name: "x", from: "cursor", from_label: "Cursor", where: "project", needs: [{ key: "a" }] }, "From Cursor, project. 1 key to add again"],
    [{ id: "1", name: "x", from: "codex", from_label: "Codex", needs: [{ key: "a" }, { key: "b" }], disabled: true }, "From Codex. 2 keys to add again. Turned off there"],
    [{ id: "1", name: "x", from: "claude_code", from_label: "Claude Code" }, "From Claude Code. Already works for bots on Claude Code"],
  ])("found %o reads %s", (given, line) => expect(foundLine(given)).toBe(line));

  it("sends only the keys that were typed", () => {
    expect(typedValues({ API_KEY: " sk-1 ", TOKEN: "", OTHER: "   " })).toEqual({ API_KEY: "sk-1" });
  });
});
