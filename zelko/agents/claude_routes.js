// The routes of the Claude setup screen: the inventory, pins and dismissed
// findings, the copy comparisons and the plugin switch.
import fs from "node:fs";
import path from "node:path";
import { agentChoice } from "./background_agents.js";
import { claudeInventory, setPlugins } from "./claude_inventory.js";
import { homeDir } from "./home.js";

function marked(db, mark) {
  return new Set(db.prepare("SELECT key FROM claude_marks WHERE mark = ?").pluck().all(mark));
}

function mark(db, key, kind) {
  db.prepare("INSERT OR REPLACE INTO claude_marks (key, mark, at) VALUES (?, ?, ?)").run(String(key), kind, Date.now());
  return { ok: true };
}

async function inventory({ db, dataDir }, fresh) {
  const home = homeDir();
  const { enabled, error } = agentChoice(dataDir, "claudemode");
  // With agents.json unreadable the scout cannot be switched on from here:
  // the screen says why instead of offering the switch.
  if (error) return { ok: false, error, enabled: false, artifacts: { total: 0, byType: {}, broken: 0 }, findings: [], artifactList: [] };
  if (!enabled) return { enabled: false, artifacts: { total: 0, byType: {}, broken: 0 }, findings: [], artifactList: [] };
  const result = await claudeInventory({ dismissed: marked(db, "dismiss"), enabled, fresh }, home);
  const pinned = marked(db, "pin");
  result.artifactList = result.artifactList.map((a) => (pinned.has(a.id) ? { ...a, pinned: true } : a));
  return result;
}

// The copies a finding names, each read as lines; differences against the
// first copy.
async function copyDiffs(key, db) {
  const result = await inventory({ db });
  const finding = (result.findings ?? []).find((f) => f.key === key);
  if (!finding) return { ok: false, error: "That finding is no longer there. Rescan and try again." };
  const copies = finding.artifacts.filter((a) => typeof a?.path === "string");
  const read = async (file) => fs.promises.readFile(file, "utf8").then((t) => t.split("\n"), () => null);
  const base = copies.length > 0 ? await read(copies[0].path) : null;
  const diffs = [];
  for (const copy of copies.slice(1)) {
    const lines = await read(copy.path);
    if (lines === null || base === null) diffs.push({ path: copy.path, unreadable: true, removed: [], added: [], truncated: false });
    else diffs.push({ path: copy.path, unreadable: false, removed: base.filter((l) => !lines.includes(l)), added: lines.filter((l) => !base.includes(l)), truncated: false });
  }
  return { ok: true, diff: { diffs } };
}

function mcpList() {
  return claudeInventory({}, homeDir()).then(({ artifactList }) => ({
    servers: artifactList.filter((a) => a.type === "mcp-config" && a.broken.length === 0)
      .map(({ name, id, scope, command, url }) => ({ name, key: id, scope, ...(command ? { command } : {}), ...(url ? { url } : {}) })),
  }));
}

export const routes = {
  claudemode_inventory: (params, context) => inventory(context, params?.force === true),
  claudemode_pin: ({ key }, { db }) => mark(db, key, "pin"),
  claudemode_dismiss: ({ key }, { db }) => mark(db, key, "dismiss"),
  claudemode_shadow_diff: ({ key }, { db }) => copyDiffs(key, db),
  claudemode_drift_diff: ({ key }, { db }) => copyDiffs(key, db),
  claudemode_plugin_set: (params, context) => setPlugins(params, context),
  claude_mcp_list: () => mcpList(),
};
