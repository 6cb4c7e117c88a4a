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

// What the user is shown before a teammate's MCP server or command is added:
// what it starts, or the shell lines the command runs.
export function commandLineOf(itemType, content) {
  if (itemType === "mcp") {
    const config = content?.config ?? {};
    if (typeof config.command === "string")
      return [config.command, ...(Array.isArray(config.args) ? config.args.map(String) : [])].join(" ");
    return typeof config.url === "string" ? config.url : "";
  }
  const text = typeof content?.text === "string" ? content.text : "";
  const running = text.split(/\r?\n/).filter((line) => /!`[^`]+`|^allowed-tools:/.test(line.trim()));
  return running.length > 0 ? running.map((line) => line.trim()).join("\n") : "(runs no shell command)";
}

export const needsReview = (itemType) => itemType === "mcp" || itemType === "command";
