// The installed Claude Code plugins, read from Claude Code's own record of
// them (plugins/installed_plugins.json) and the folders it names: what each
// brings (agents, skills, commands, MCP servers, hooks, code intelligence)
// and the description tokens it adds to every session while on.
import fs from "node:fs";
import path from "node:path";
import { jsonForm, readText } from "./config_files.js";

const tokens = (text) => Math.ceil(text.length / 4);

function description(file) {
  try {
    const text = fs.readFileSync(file, "utf8");
    const match = /^---\r?\n([\s\S]*?)\r?\n---/.exec(text);
    const line = match ? /^description:\s*(.*)$/m.exec(match[1]) : null;
    return line ? line[1].replace(/^["']|["']$/g, "") : "";
  } catch {
    return "";
  }
}

function entries(folder) {
  try {
    return fs.readdirSync(folder, { withFileTypes: true });
  } catch {
    return [];
  }
}

// What one plugin folder brings, as setup items of the plugin's scope.
export function pluginContents(folder, key) {
  const scope = `plugin:${key}`;
  const items = [];
  const add = (type, file, name) => {
    const desc = description(file);
    items.push({ id: file, type, name, description: desc, scope, path: file, broken: [], descTokensEst: tokens(desc), alwaysLoaded: false });
  };
  for (const [type, sub] of [["agent", "agents"], ["command", "commands"]])
    for (const d of entries(path.join(folder, sub))) if (d.isFile() && d.name.endsWith(".md")) add(type, path.join(folder, sub, d.name), d.name.slice(0, -3));
  for (const d of entries(path.join(folder, "skills")))
    if (d.isDirectory() && fs.existsSync(path.join(folder, "skills", d.name, "SKILL.md"))) add("skill", path.join(folder, "skills", d.name, "SKILL.md"), d.name);
  let mcp = 0;
  try {
    const config = JSON.parse(fs.readFileSync(path.join(folder, ".mcp.json"), "utf8"));
    mcp = Object.keys(config?.mcpServers ?? config ?? {}).length;
  } catch {
    // no MCP servers
  }
  const count = (type) => items.filter((i) => i.type === type).length;
  return {
    items,
    counts: { agent: count("agent"), skill: count("skill"), command: count("command"), mcp },
    descTokensEst: items.reduce((sum, i) => sum + i.descTokensEst, 0),
    hasHooks: fs.existsSync(path.join(folder, "hooks", "hooks.json")),
    hasLsp: fs.existsSync(path.join(folder, ".lsp.json")),
  };
}

// The install folder of each plugin key, and when it was installed, from the
// newer list form or the older single entry.
export async function installedPlugins(root) {
  const { value } = jsonForm.readObject(await readText(path.join(root, "plugins", "installed_plugins.json")));
  const plugins = value?.plugins && typeof value.plugins === "object" ? value.plugins : {};
  const found = new Map();
  for (const [key, entry] of Object.entries(plugins)) {
    const installs = Array.isArray(entry) ? entry : [entry];
    const install = installs.find((i) => typeof i?.installPath === "string");
    if (!install) continue;
    const installedAt = Date.parse(install.installedAt);
    found.set(key, {
      folder: install.installPath, projectOnly: install.scope === "project" || install.scope === "local",
      installedAt: Number.isFinite(installedAt) ? installedAt : null,
    });
  }
  return found;
}
