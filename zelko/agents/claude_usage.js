// What the user really used of their Claude setup, read from Claude Code's
// own history on disk: the session transcripts under ~/.claude/projects
// (one JSON line per message; the assistant's tool calls name the agents,
// skills and MCP servers it used, and a slash command shows in the user's
// message) and the prompt history ~/.claude/history.jsonl. Only files
// changed within the window are read, line by line, and only lines that can
// name a use are parsed.
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";

export const USAGE_WINDOW_DAYS = 90;
const DAY_MS = 86_400_000;
const COMMAND_TAG = /<command-name>\/?([^<\s]+)<\/command-name>/g;
const MAYBE_USE = /"tool_use"|<command-name>/;

function newUsage() {
  return { agents: new Map(), skills: new Map(), commands: new Map(), mcp: new Map() };
}

function seen(map, name, at) {
  if (typeof name !== "string" || name === "") return;
  if (!(map.get(name) >= at)) map.set(name, at);
}

function textsOf(content) {
  if (typeof content === "string") return [content];
  return Array.isArray(content) ? content.filter((b) => b?.type === "text" && typeof b.text === "string").map((b) => b.text) : [];
}

// One transcript line: its tool calls and slash commands, at its time.
function readEntry(entry, since, usage) {
  const at = Date.parse(entry?.timestamp);
  if (!Number.isFinite(at) || at < since) return;
  const content = entry.message?.content;
  if (entry.type === "assistant" && Array.isArray(content)) {
    for (const block of content) {
      if (block?.type !== "tool_use" || typeof block.name !== "string") continue;
      const input = block.input ?? {};
      if (block.name === "Task" || block.name === "Agent") seen(usage.agents, input.subagent_type, at);
      else if (block.name === "Skill") seen(usage.skills, input.skill ?? input.command, at);
      else if (block.name.startsWith("mcp__")) seen(usage.mcp, block.name.split("__")[1], at);
    }
  } else if (entry.type === "user") {
    for (const text of textsOf(content)) for (const [, name] of text.matchAll(COMMAND_TAG)) seen(usage.commands, name, at);
  }
}

async function eachLine(file, onLine) {
  const lines = readline.createInterface({ input: fs.createReadStream(file, { encoding: "utf8" }), crlfDelay: Infinity });
  try {
    for await (const line of lines) onLine(line);
  } catch {
    // A file that went away or cannot be read adds nothing.
  }
}

function parsed(line) {
  try {
    return JSON.parse(line);
  } catch {
    return null;
  }
}

async function recentFiles(folder, since) {
  const files = [];
  let projects;
  try {
    projects = await fs.promises.readdir(folder, { withFileTypes: true });
  } catch {
    return null;
  }
  for (const project of projects.filter((d) => d.isDirectory())) {
    const dir = path.join(folder, project.name);
    const names = await fs.promises.readdir(dir).catch(() => []);
    for (const name of names.filter((n) => n.endsWith(".jsonl"))) {
      const file = path.join(dir, name);
      const stat = await fs.promises.stat(file).catch(() => null);
      if (stat?.isFile() && stat.mtimeMs >= since) files.push(file);
    }
  }
  return files;
}

// { ready, windowDays, since, agents, skills, commands, mcp }: each map from
// the name Claude Code used to the last time it did, within the window.
// `ready` is false when this computer holds no Claude Code history.
export async function claudeUsage(root, { now = Date.now(), windowDays = USAGE_WINDOW_DAYS } = {}) {
  const since = now - windowDays * DAY_MS;
  const usage = newUsage();
  const transcripts = await recentFiles(path.join(root, "projects"), since);
  const history = path.join(root, "history.jsonl");
  const hasHistory = fs.existsSync(history);
  for (const file of transcripts ?? []) {
    await eachLine(file, (line) => {
      if (MAYBE_USE.test(line)) readEntry(parsed(line), since, usage);
    });
  }
  if (hasHistory) {
    await eachLine(history, (line) => {
      const entry = parsed(line);
      const command = typeof entry?.display === "string" ? /^\/([^\s]+)/.exec(entry.display.trim()) : null;
      if (command && Number.isFinite(entry.timestamp) && entry.timestamp >= since) seen(usage.commands, command[1], entry.timestamp);
    });
  }
  return { ready: transcripts !== null || hasHistory, windowDays, since, ...usage };
}

// The last use of one setup item: an agent, skill or command by its name,
// or, for a plugin's item, by the plugin-qualified name Claude Code gives it.
export function lastUseOf(usage, item, plugin = null) {
  const map = { agent: usage.agents, skill: usage.skills, command: usage.commands }[item.type];
  if (!map) return null;
  const names = plugin ? [`${plugin}:${item.name}`, item.name] : [item.name];
  const times = names.map((name) => map.get(name)).filter((at) => at !== undefined);
  return times.length > 0 ? Math.max(...times) : null;
}

// The last use of an MCP server a plugin brings: its tools are named
// mcp__plugin_<plugin>_<server>__<tool>.
export function lastPluginMcpUse(usage, plugin) {
  let last = null;
  for (const [server, at] of usage.mcp) if (server.startsWith(`plugin_${plugin}_`) && !(last >= at)) last = at;
  return last;
}
