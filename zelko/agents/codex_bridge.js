// The Claude-to-Codex bridge: what each side has, and the copy of Claude
// skills into Codex's imported-from-Claude folder. Existing files are
// skipped, never overwritten.
import fs from "node:fs";
import path from "node:path";
import { exists } from "./config_files.js";
import { frontMatter, estimateTokens } from "./claude_inventory.js";
import { homeDir } from "./home.js";

const IMPORTED = "imported-from-claude";

async function skillNames(folder) {
  try {
    const dirents = await fs.promises.readdir(folder, { withFileTypes: true });
    const names = [];
    for (const d of dirents) if (d.isDirectory() && (await exists(path.join(folder, d.name, "SKILL.md")))) names.push(d.name);
    return names.sort();
  } catch {
    return [];
  }
}

async function item(file, type, syncClass, syncNote) {
  const text = await fs.promises.readFile(file, "utf8").catch(() => null);
  if (text === null) return null;
  const fields = frontMatter(text) ?? {};
  const stat = await fs.promises.stat(file);
  return { name: fields.name || path.basename(path.dirname(file)), description: fields.description ?? "", type, scope: "user", path: file, syncClass, syncNote, broken: [], mtime: Math.round(stat.mtimeMs), tokensEst: estimateTokens(text) };
}

export async function codexInventory(home = homeDir()) {
  const claudeSkills = await skillNames(path.join(home, ".claude/skills"));
  const codexRoot = path.join(home, ".codex");
  const codexSkills = await skillNames(path.join(codexRoot, "skills"));
  const imported = await skillNames(path.join(codexRoot, "skills", IMPORTED));
  const artifactList = [];
  for (const name of codexSkills) artifactList.push(await item(path.join(codexRoot, "skills", name, "SKILL.md"), "skill", "syncable", "Same shape as a Claude skill."));
  for (const name of imported) artifactList.push(await item(path.join(codexRoot, "skills", IMPORTED, name, "SKILL.md"), "skill", "syncable", "Copied from Claude."));
  artifactList.push(await item(path.join(codexRoot, "AGENTS.md"), "agents-md", "portable", "Compare with CLAUDE.md by hand."));
  artifactList.push(await item(path.join(codexRoot, "config.toml"), "codex-config", "portable", "Codex's own settings."));
  const items = artifactList.filter(Boolean);
  const have = new Set([...codexSkills, ...imported]);
  const ready = claudeSkills.filter((name) => !have.has(name));
  const count = (field) => Object.fromEntries([...new Set(items.map((a) => a[field]))].map((k) => [k, items.filter((a) => a[field] === k).length]));
  const targetRoot = path.join(codexRoot, "skills", IMPORTED);
  const actions = ready.length === 0 ? [] : [{
    id: "skills-to-codex", confidence: "ready", direction: "claude-to-codex", targetSurface: "skills",
    title: `Copy ${ready.length} Claude skill${ready.length === 1 ? "" : "s"} into Codex`, detail: "Codex reads skills in the same shape as Claude.",
    targetRoot, operation: { kind: "copy-skills", names: ready },
    items: ready.slice(0, 10).map((name) => ({ name, type: "skill", path: path.join(home, ".claude/skills", name, "SKILL.md") })), count: ready.length,
  }];
  return {
    enabled: true,
    artifacts: { total: items.length, byType: count("type"), bySyncClass: count("syncClass"), broken: 0 },
    artifactList: items, findings: [],
    bridge: {
      summary: { ready: ready.length, overlap: claudeSkills.length - ready.length, claudeTotal: claudeSkills.length, openaiTotal: items.length },
      surfaces: [{ name: "Skills", status: "same-shape", copy: "Both tools read SKILL.md folders.", claude: claudeSkills.length, openai: codexSkills.length + imported.length }],
      actions,
    },
    storage: { "Codex home": codexRoot, "Codex skills": path.join(codexRoot, "skills"), "Claude skills": path.join(home, ".claude/skills") },
  };
}

async function copyFolder(from, to, created, skipped) {
  await fs.promises.mkdir(to, { recursive: true });
  for (const d of await fs.promises.readdir(from, { withFileTypes: true })) {
    const source = path.join(from, d.name);
    const target = path.join(to, d.name);
    if (d.isDirectory()) await copyFolder(source, target, created, skipped);
    else if (d.isFile()) {
      try {
        await fs.promises.copyFile(source, target, fs.constants.COPYFILE_EXCL);
        created.push(target);
      } catch (error) {
        if (error.code !== "EEXIST") throw error;
        skipped.push(target);
      }
    }
  }
}

export async function applyBridge({ operation, dryRun }, home = homeDir()) {
  if (operation?.kind !== "copy-skills" || !Array.isArray(operation.names)) return { ok: false, dryRun: dryRun !== false, error: "The bridge does not know that operation." };
  const claudeSkills = new Set(await skillNames(path.join(home, ".claude/skills")));
  const names = operation.names.filter((n) => typeof n === "string" && claudeSkills.has(n));
  const targetRoot = path.join(home, ".codex/skills", IMPORTED);
  if (dryRun !== false)
    return { ok: true, dryRun: true, willCreate: names.length, preview: names.map((name) => ({ name, target: path.join(targetRoot, name) })), targetRoot };
  const created = [];
  const skipped = [];
  const errors = [];
  for (const name of names) {
    const files = [];
    try {
      await copyFolder(path.join(home, ".claude/skills", name), path.join(targetRoot, name), files, skipped);
      if (files.length > 0) created.push({ name, target: path.join(targetRoot, name) });
    } catch (error) {
      errors.push({ name, error: error.message });
    }
  }
  return { ok: errors.length === 0, dryRun: false, created, skipped, errors, targetRoot };
}

export const routes = {
  openaimode_inventory: () => codexInventory(),
  openaimode_apply_bridge: (params) => applyBridge(params),
};
