import { type ReportFacts, supportReport } from "./supportReport";

const NOW = Date.UTC(2025, 2, 4, 9, 15);
const EMPTY: ReportFacts = { version: "", local: null, localError: null, agents: null, agentsError: null, cloud: null, accounts: null };

describe("the support report", () => {
  it("takes keys, tokens, addresses and the home folder out of every field it holds", () => {
    const secrets = ["ada.lee@example.org", "Bearer abcd1234efgh", "api_key=zz99yy88", "ghp_abcdefghijklmnop1234", "/home/ada"];
    const planted = (label: string) => `${label} ${secrets.join(" ")}/x`;
    const report = supportReport({
      version: planted("v"),
      local: {
        zelko: { ok: true, node: planted("node"), uptime_s: 600, memory_mb: 80, platform: planted("p"), os_release: planted("r"), arch: planted("a") },
        path: { source: "login_shell", shell: planted("shell"), ms: 12, added: ["/home/ada/bin"] },
        failures: [{ at: NOW, bot: planted("bot"), ai: planted("ai"), words: planted("words"), code: planted("code") }],
        data: { data_folder: planted("d"), bots_folder: planted("b"), db_file: planted("f"), db_found: true, db_bytes: 2048 },
        home: "/home/ada",
      },
      localError: planted("local error"),
      agents: {
        agents: [{
          engine: "codex", name: planted("name"), state: "failing", version: planted("ver"), path: planted("path"),
          source: planted("source"), reason: planted("reason"), detail: planted("detail"),
          fix: { label: planted("label"), command: planted("command") },
          account: { method: planted("method"), email: "ada.lee@example.org", plan: planted("plan") },
        }],
      },
      agentsError: planted("agents error"),
      cloud: { state: "error", status: planted("status") },
      accounts: { providers: [{ provider: "codex", accounts: [{ email: "ADA.LEE@example.org", plan: planted("Pro") }] }] },
    }, NOW);
    expect(report).not.toMatch(/ada\.lee|abcd1234efgh|zz99yy88|ghp_|\/home\/ada/i);
    expect(report).toContain("Pro [email] Bearer [redacted] api_key=[redacted] [redacted] ~/x plan");
    expect(report.match(/\[email\]/g)?.length).toBeGreaterThan(20);
  });

  it("reads as plain sections for a computer where little is known", () => {
    expect(supportReport({ ...EMPTY, localError: "No answer in time" }, NOW)).toBe([
      "Tavro diagnostics", "Made: 2025-03-04 09:15 UTC", "",
      "App", "  Tavro: unknown", "  OS: Unknown OS, unknown architecture", "  Local engine: not answering (No answer in time)", "",
      "AI apps", "  Not checked", "",
      "Search path", "  Source: Unknown", "",
      "Recent run problems (newest first)", "  None", "",
      "Data", "  Data folder: unknown", "  Bots folder: unknown", "  Database: unknown, not created yet", "",
      "Tavro cloud", "  Not checked yet",
    ].join("\n"));
  });

  it("lists each AI app with the problem lines only where they say something new", () => {
    const report = supportReport({
      ...EMPTY,
      local: { zelko: { ok: true, node: "20.1", uptime_s: 150, memory_mb: 64, platform: "darwin", os_release: "23.1", arch: "arm64" } },
      agents: {
        agents: [
          { name: "Claude Code", state: "ready", version: "1.2", path: "/usr/bin/claude", source: "PATH", reason: "fine" },
          { name: "Codex", state: "failing", reason: "exit 1: spawn failed", detail: "spawn failed", fix: { label: "Reinstall" } },
          { name: "Grok", state: "not_found", fix: { label: "Install", command: "npm i -g grok" } },
        ],
      },
    }, NOW);
    expect(report).toContain("  OS: macOS (Darwin 23.1), arm64\n  Local engine: running, Node 20.1, up 3 min, 64 MB\n");
    expect(report).toContain([
      "AI apps",
      "  Claude Code: Ready, version 1.2",
      "    Path: /usr/bin/claude (found via PATH)",
      "  Codex: Installed, will not start",
      "    Problem: exit 1: spawn failed",
      "    Fix: Reinstall",
      "  Grok: Not installed",
      "",
    ].join("\n"));
  });
});
