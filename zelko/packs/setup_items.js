// The user's AI setup as shareable items: agents, skills and commands of the
// Claude folder in the home folder, and the MCP servers of ~/.claude.json.
import fs from "node:fs/promises";
import path from "node:path";

async function readText(file) {
  try {
    return await fs.readFile(file, "utf8");
  } catch {
    return null;
  }
}

async function markdownItems(folder, type) {
  let names;
  try {
    names = (await fs.readdir(folder)).filter((name) => name.endsWith(".md")).sort();
  } catch {
    return [];
  }
  const items = [];
  for (const name of names) {
    const content = await readText(path.join(folder, name));
    if (content !== null) items.push({ type, name: name.slice(0, -3), content });
  }
  return items;
}

async function skillItems(folder) {
  let names;
  try {
    names = (await fs.readdir(folder)).sort();
  } catch {
    return [];
  }
  const items = [];
  for (const name of names) {
    const content = await readText(path.join(folder, name, "SKILL.md"));
    if (content !== null) items.push({ type: "skill", name, content });
  }
  return items;
}

async function mcpItems(home, only) {
  let servers;
  try {
    servers = JSON.parse(await readText(path.join(home, ".claude.json")))?.mcpServers;
  } catch {
    return [];
  }
  if (servers === null || typeof servers !== "object") return [];
  return Object.entries(servers)
    .filter(([name]) => !Array.isArray(only) || only.includes(name))
    .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
    .map(([name, config]) => ({ type: "mcp", name, config }));
}

// The items the selection asks for, in a fixed order of kinds.
export async function selectedItems(selection, home) {
  if (selection === null || typeof selection !== "object" || !home) return [];
  const claude = path.join(home, ".claude");
  const items = [];
  if (selection.agents === true) items.push(...(await markdownItems(path.join(claude, "agents"), "agent")));
  if (selection.skills === true) items.push(...(await skillItems(path.join(claude, "skills"))));
  if (selection.commands === true) items.push(...(await markdownItems(path.join(claude, "commands"), "command")));
  if (selection.mcp === true) items.push(...(await mcpItems(home, selection.includeMcp)));
  return items;
}
