import { claudeCodeCommand, codexCommand, onWindows, openclawCommands, posixQuote, setupEntries, windowsQuote } from "./manualSetup";

const config = (command: string, args: unknown, env: unknown) => ({ mcpServers: { tavro: { command, args, env } } });

describe("quoting a word for the shell", () => {
  it.each([
    ["it's", "'it'\\''s'"],
    ["a b c", "'a b c'"],
    ["", "''"],
    [null, "''"],
  ])("POSIX: %j gives %s", (text, quoted) => {
    expect(posixQuote(text)).toBe(quoted);
  });

  it.each([
    ["plain", "plain"],
    ["a b", '"a b"'],
    ["50%", '"50%"'],
    ['say "hi"', '"say ""hi"""'],
    ['x"y', '"x""y"'],
    ["a&b", '"a&b"'],
    ["", '""'],
    [undefined, '""'],
  ])("Windows: %j gives %s", (text, quoted) => {
    expect(windowsQuote(text)).toBe(quoted);
  });

  it.each([
    [{ userAgentData: { platform: "Windows" } }, true],
    [{ platform: "Win32" }, true],
    [{ userAgent: "Mozilla/5.0 (Windows NT 10.0)" }, true],
    [{ platform: "Linux x86_64", userAgent: "Mozilla/5.0 (X11; Linux)" }, false],
    [undefined, false],
  ])("the navigator %j counts as Windows: %s", (nav, windows) => {
    expect(onWindows(nav)).toBe(windows);
  });
});

describe("the terminal commands built from the MCP entry", () => {
  const plain = config("node", ["/opt/tavro/mcp.js"], { KEY: "VALUE" });

  it("gives the Claude Code and Codex commands on Windows and elsewhere", () => {
    expect(claudeCodeCommand(plain, true)).toBe("claude mcp add tavro --scope user -e KEY=VALUE -- node /opt/tavro/mcp.js");
    expect(codexCommand(plain, true)).toBe("codex mcp add --env KEY=VALUE tavro -- node /opt/tavro/mcp.js");
    expect(claudeCodeCommand(plain, false)).toBe("claude mcp add tavro --scope user '-e' 'KEY=VALUE' -- 'node' '/opt/tavro/mcp.js'");
    expect(codexCommand(plain, false)).toBe("codex mcp add '--env' 'KEY=VALUE' tavro -- 'node' '/opt/tavro/mcp.js'");
  });

  it("keeps a command path with a space as one word, drops empty arguments and reads env only from an object", () => {
    const spaced = config("C:\\Program Files\\Tavro\\node.exe", ["", "mcp.js"], ["not", "an", "object"]);
    expect(claudeCodeCommand(spaced, true)).toBe('claude mcp add tavro --scope user -- "C:\\Program Files\\Tavro\\node.exe" mcp.js');
    expect(codexCommand(spaced, false)).toBe("codex mcp add tavro -- 'C:\\Program Files\\Tavro\\node.exe' 'mcp.js'");
  });

  it.each([null, {}, { mcpServers: {} }, { mcpServers: { other: {} } }])("builds no command from %j", (cfg) => {
    expect(claudeCodeCommand(cfg, true)).toBeNull();
    expect(codexCommand(cfg, false)).toBeNull();
  });

  it("falls back to the MCP JSON without an entry, and to the empty text without that", () => {
    const byId = (entries: ReturnType<typeof setupEntries>) => Object.fromEntries(entries.map((e) => [e.id, e]));
    const withText = byId(setupEntries({ config: null, configText: "{json}", instructions: "paste it" }, false));
    expect(withText["claude-code"]).toMatchObject({ kind: "MCP JSON", text: "{json}", hint: "paste it" });
    expect(withText.codex).toMatchObject({ kind: "MCP JSON", text: "{json}" });
    const built = byId(setupEntries({ config: plain, configText: "{json}", instructions: "" }, true));
    expect(built["claude-code"].kind).toBe("CLI command");
    expect(built.cursor.hint).toContain("%USERPROFILE%\\.cursor\\mcp.json");
    // OpenClaw's commands would register a team server endpoint that does not exist yet.
    expect(Object.keys(built)).toEqual(["claude-desktop", "claude-code", "codex", "cursor"]);
  });
});

describe("OpenClaw's manual route", () => {
  it("registers the team server's endpoint in nine lines, in WSL on Windows, and is offered only with an endpoint", () => {
    const linux = openclawCommands("https://team.example/mcp", false).split("\n");
    expect(linux).toHaveLength(9);
    expect(linux[1]).toBe("openclaw mcp add tavro --url https://team.example/mcp --transport streamable-http --auth oauth --oauth-scope mcp");
    expect(linux[8]).toBe("openclaw mcp login tavro --code PASTE_CODE_HERE");
    expect(openclawCommands("https://team.example/mcp", true).split("\n")[1])
      .toBe("wsl -d OpenClawGateway -- openclaw mcp add tavro --url https://team.example/mcp --transport streamable-http --auth oauth --oauth-scope mcp");
    const ids = (url: string | null) => setupEntries({ config: null, configText: "{}", instructions: "", cloudMcpUrl: url }, false).map((e) => e.id);
    expect(ids(null)).not.toContain("openclaw");
    expect(ids("https://team.example/mcp")).toContain("openclaw");
  });
});
