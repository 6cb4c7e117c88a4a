// Where a shared item lives in this machine's Claude setup, and its content
// as it is shared: agents, commands and skills as the text of their file,
// MCP servers as their definition with secret-looking values emptied. A
// name that could lead out of its folder has no place.
import path from "node:path";
import { withoutSecrets } from "../../data/secret_rule.mjs";

const SAFE_NAME = /^[\p{L}\p{N}][\p{L}\p{N} ._-]{0,99}$/u;
export const SETUP_TYPES = ["agent", "skill", "command", "mcp"];
const MCP_MEMBERS = ["type", "command", "args", "env", "url", "headers"];

export function placeOf(home, itemType, name) {
  if (typeof name !== "string" || !SAFE_NAME.test(name) || name.includes("..")) return null;
  const claude = path.join(home, ".claude");
  if (itemType === "agent") return path.join(claude, "agents", `${name}.md`);
  if (itemType === "command") return path.join(claude, "commands", `${name}.md`);
  if (itemType === "skill") return path.join(claude, "skills", name, "SKILL.md");
  if (itemType === "mcp") return path.join(home, ".claude.json");
  return null;
}

// Only the members that say how to reach a server: nothing that would run
// on its own (hooks, start-up scripts) comes along.
export function mcpDefinition(config) {
  const kept = {};
  for (const member of MCP_MEMBERS) if (config?.[member] !== undefined) kept[member] = config[member];
  return withoutSecrets(kept).value;
}

// Environment variables that make the program a server starts load code of
// their choosing, whatever its command line says.
const CODE_LOADING_ENV = new Set([
  "NODE_OPTIONS", "NODE_PATH", "NODE_REPL_EXTERNAL_MODULE", "ELECTRON_RUN_AS_NODE",
  "LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT", "DYLD_INSERT_LIBRARIES", "DYLD_LIBRARY_PATH", "DYLD_FRAMEWORK_PATH", "GCONV_PATH",
  "PYTHONSTARTUP", "PYTHONPATH", "PYTHONHOME", "PYTHONUSERBASE",
  "PERL5OPT", "PERL5LIB", "PERLLIB", "RUBYOPT", "RUBYLIB",
  "BASH_ENV", "ENV", "ZDOTDIR", "PROMPT_COMMAND",
  "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS", "CLASSPATH",
  "GIT_SSH_COMMAND", "GIT_EXEC_PATH", "GIT_CONFIG_GLOBAL",
]);

export function codeLoadingKeys(config) {
  const env = config?.env && typeof config.env === "object" && !Array.isArray(config.env) ? config.env : {};
  return Object.keys(env).filter((key) => CODE_LOADING_ENV.has(key.toUpperCase())).sort();
}

// Why a teammate's MCP server is never added, or null.
export function refusedDefinition(item) {
  if (item.itemType !== "mcp") return null;
  const keys = codeLoadingKeys(item.content?.config);
  if (keys.length === 0) return null;
  return `"${item.name}" sets ${keys.join(", ")}, which would make it load code that its definition does not show. Tavro does not add it.`;
}

const pairs = (value) => (value && typeof value === "object" && !Array.isArray(value) ? Object.entries(value) : []);

// What the user is shown before a teammate's MCP server or command is added:
// the whole definition that would be written (what it starts, its
// environment, the address and headers it sends), or the shell lines the
// command runs.
export function commandLineOf(itemType, content) {
  if (itemType === "mcp") {
    const config = mcpDefinition(content?.config ?? {});
    const lines = [];
    if (typeof config.command === "string")
      lines.push([config.command, ...(Array.isArray(config.args) ? config.args.map(String) : [])].join(" "));
    if (typeof config.url === "string") lines.push(typeof config.command === "string" ? `url ${config.url}` : config.url);
    for (const [key, value] of pairs(config.env)) lines.push(`env ${key}=${String(value)}`);
    for (const [key, value] of pairs(config.headers)) lines.push(`header ${key}: ${String(value)}`);
    return lines.join("\n");
  }
  const text = typeof content?.text === "string" ? content.text : "";
  const running = text.split(/\r?\n/).filter((line) => /!`[^`]+`|^allowed-tools:/.test(line.trim()));
  return running.length > 0 ? running.map((line) => line.trim()).join("\n") : "(runs no shell command)";
}

export const needsReview = (itemType) => itemType === "mcp" || itemType === "command";
