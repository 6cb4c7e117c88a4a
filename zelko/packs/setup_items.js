// The user's AI setup as shareable items: agents, skills and commands of the
// Claude folder in the home folder, the MCP servers of ~/.claude.json, and
// the buckets of the user's own memories.
import fs from "node:fs/promises";
import path from "node:path";
import { secretCategories } from "../../data/secret_rule.mjs";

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

// The company knowledge: the user's active memories grouped by kind, each
// group a bucket. Knowledge a team brought here is the team's already, not
// the user's to share.
const OWN_ACTIVE = "status = 'active' AND (extractor IS NULL OR extractor != 'team')";
const bucketLabel = (kind) => `${kind.charAt(0).toUpperCase()}${kind.slice(1)}s`;

export function memoryBuckets(db) {
  return db.prepare(`SELECT kind, COUNT(*) AS facts FROM memories WHERE ${OWN_ACTIVE} GROUP BY kind ORDER BY kind`).all()
    .map((row) => ({ id: row.kind, label: bucketLabel(row.kind), facts: row.facts, defaultOn: true }));
}

// A bucket's memories, oldest first, and its label; null when it has none.
export function bucketMemories(db, kind) {
  const memories = db.prepare(`SELECT text FROM memories WHERE ${OWN_ACTIVE} AND kind = ? ORDER BY id`).pluck().all(kind);
  return memories.length === 0 ? null : { label: bucketLabel(kind), memories };
}

// What one bucket carries off this machine: its memories without a secret,
// or null when none is left.
export function bucketContent(db, kind) {
  const bucket = bucketMemories(db, kind);
  const memories = (bucket?.memories ?? []).filter((text) => secretCategories(text).length === 0);
  return memories.length === 0 ? null : { label: bucket.label, memories };
}

// The buckets as they are; what looks secret in them is sorted out by the
// one who shares them, who says what was held back.
function bucketItems(db, kinds) {
  if (!db || !Array.isArray(kinds)) return [];
  const items = [];
  for (const kind of new Set(kinds.filter((k) => typeof k === "string" && k !== ""))) {
    const content = bucketMemories(db, kind);
    if (content) items.push({ type: "memory", name: content.label, content });
  }
  return items;
}

// The items the selection asks for, in a fixed order of kinds; the buckets
// of company knowledge only where the memory database is given.
export async function selectedItems(selection, home, db = null) {
  if (selection === null || typeof selection !== "object" || !home) return [];
  const claude = path.join(home, ".claude");
  const items = [];
  if (selection.agents === true) items.push(...(await markdownItems(path.join(claude, "agents"), "agent")));
  if (selection.skills === true) items.push(...(await skillItems(path.join(claude, "skills"))));
  if (selection.commands === true) items.push(...(await markdownItems(path.join(claude, "commands"), "command")));
  if (selection.mcp === true) items.push(...(await mcpItems(home, selection.includeMcp)));
  items.push(...bucketItems(db, selection.buckets));
  return items;
}
