// The manual setup's texts: the MCP entry as terminal commands for Claude
// Code and Codex, every word quoted for the shell of the page's platform.

export type McpSetup = { config: unknown; configText: string; instructions: string; cloudMcpUrl?: string | null };
export type SetupEntry = { id: string; name: string; kind: string; text: string; hint: string };
type NavigatorLike = { userAgentData?: { platform?: string }; platform?: string; userAgent?: string };

export function onWindows(nav: NavigatorLike | undefined = globalThis.navigator): boolean {
  if (!nav) return false;
  return [nav.userAgentData?.platform, nav.platform, nav.userAgent].map((part) => part ?? "").join(" ").toLowerCase().includes("win");
}

export const posixQuote = (value: string | null | undefined) => `'${(value ?? "").replace(/'/g, "'\\''")}'`;

export function windowsQuote(value: string | null | undefined): string {
  const text = value ?? "";
  if (text === "") return '""';
  return /[\s"&|<>^()!%]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

type ServerEntry = { command?: unknown; args?: unknown; env?: unknown };

function tavroEntry(config: unknown): ServerEntry | null {
  const servers = (config as { mcpServers?: Record<string, unknown> } | null)?.mcpServers;
  const entry = servers && typeof servers === "object" ? servers.tavro : undefined;
  return entry && typeof entry === "object" ? (entry as ServerEntry) : null;
}

function envPairs(entry: ServerEntry): string[] {
  const env = entry.env;
  if (!env || typeof env !== "object" || Array.isArray(env)) return [];
  return Object.entries(env as Record<string, unknown>).map(([key, value]) => `${key}=${String(value)}`);
}

function launchPart(entry: ServerEntry, quote: (text: string) => string): string {
  const args = Array.isArray(entry.args) ? entry.args : [];
  return [entry.command, ...args].map((word) => (typeof word === "string" ? word : ""))
    .filter((word) => word !== "").map(quote).join(" ");
}

export function claudeCodeCommand(config: unknown, windows: boolean): string | null {
  const entry = tavroEntry(config);
  if (!entry) return null;
  const quote = windows ? windowsQuote : posixQuote;
  const env = envPairs(entry).flatMap((pair) => [quote("-e"), quote(pair)]);
  return ["claude", "mcp", "add", "tavro", "--scope", "user", ...env, "--", launchPart(entry, quote)].join(" ");
}

export function codexCommand(config: unknown, windows: boolean): string | null {
  const entry = tavroEntry(config);
  if (!entry) return null;
  const quote = windows ? windowsQuote : posixQuote;
  const env = envPairs(entry).flatMap((pair) => [quote("--env"), quote(pair)]);
  return ["codex", "mcp", "add", ...env, "tavro", "--", launchPart(entry, quote)].join(" ");
}

const cursorHint = (windows: boolean) =>
  `Add this to ${windows ? "%USERPROFILE%\\.cursor\\mcp.json" : "~/.cursor/mcp.json"}, your user-level Cursor file in your home folder, so it works in every project (a .cursor/mcp.json inside one project folder only covers that project). Create the file if it doesn't exist; if it already lists other servers, add "tavro" next to them inside "mcpServers". Then restart Cursor and press Recheck in Tavro. Tavro's own MCP server is started by the command in the snippet, so do not put an Ollama or any other web address in as the Tavro URL.`;

const OPENCLAW_DISTRO = "OpenClawGateway";
const OPENCLAW_CLOUD_HINT = "Connects to your cloud-synced Tavro memories, not your local notes, so turn on cloud sync first (Settings -> AI access) or this will have nothing to show.";

// OpenClaw registers the team server's cloud endpoint and signs in there by
// itself; on Windows it runs inside its WSL distro.
export function openclawCommands(endpoint: string, windows: boolean): string {
  const openclaw = windows ? `wsl -d ${OPENCLAW_DISTRO} -- openclaw mcp` : "openclaw mcp";
  return [
    "# 1) Register Tavro's cloud MCP server with OpenClaw",
    `${openclaw} add tavro --url ${endpoint} --transport streamable-http --auth oauth --oauth-scope mcp`,
    "",
    "# 2) Start sign-in: this prints a link, open it in your browser and approve",
    `${openclaw} login tavro`,
    "",
    "# 3) The approval page will fail to load after you approve (that's expected), but its address",
    "#    bar will contain a code. Copy it, then finish here:",
    `${openclaw} login tavro --code PASTE_CODE_HERE`,
  ].join("\n");
}

function openclawEntry(endpoint: string, windows: boolean): SetupEntry {
  return {
    id: "openclaw", name: windows ? "OpenClaw (Windows)" : "OpenClaw", kind: "CLI commands, run one at a time", text: openclawCommands(endpoint, windows),
    hint: windows
      ? `${OPENCLAW_CLOUD_HINT} Assumes OpenClaw's default WSL setup (distro "${OPENCLAW_DISTRO}"); using a different one, swap the name in all three lines (run "wsl -l -v" to check).`
      : OPENCLAW_CLOUD_HINT,
  };
}

export function setupEntries({ config, configText, instructions, cloudMcpUrl = null }: McpSetup, windows: boolean): SetupEntry[] {
  const claude = claudeCodeCommand(config, windows);
  const codex = codexCommand(config, windows);
  return [
    { id: "claude-desktop", name: "Claude Desktop", kind: "MCP JSON", text: configText, hint: instructions },
    claude
      ? { id: "claude-code", name: "Claude Code", kind: "CLI command", text: claude, hint: "Paste into a terminal and press enter, then restart Claude Code." }
      : { id: "claude-code", name: "Claude Code", kind: "MCP JSON", text: configText, hint: instructions },
    codex
      ? { id: "codex", name: "ChatGPT / Codex", kind: "CLI command", text: codex, hint: "Paste into a terminal and press enter. Codex picks it up on its next run, including inside the ChatGPT desktop app." }
      : { id: "codex", name: "ChatGPT / Codex", kind: "MCP JSON", text: configText, hint: instructions },
    { id: "cursor", name: "Cursor", kind: "MCP JSON", text: configText, hint: cursorHint(windows) },
    ...(cloudMcpUrl ? [openclawEntry(cloudMcpUrl, windows)] : []),
  ];
}
