// Moving a Claude setup between computers: the chosen files of ~/.claude and
// MCP server definitions packed into a zip (secret-looking values left out),
// compared with this computer, written with a backup of all they replace,
// and put back from that backup.
import { randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { isDeepStrictEqual } from "node:util";
import { writeFileAtomic } from "../core/atomic_file.js";
import { exists, jsonForm, readText, writeKeepingLinks } from "./config_files.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { homeDir, shownPath } from "./home.js";
import { secretCategories, withoutSecrets } from "../../data/secret_rule.mjs";
import { FILES_PREFIX, MANIFEST, readSetupZip, unsafeEntryName, writeZip } from "./zip_files.js";

const NS = "claude";
const BACKUPS = "setup-backups";
const BACKUP_RECORD = "backup.json";

function claudeRoot(home) {
  return path.join(home, ".claude");
}

// Where each MCP target keeps its servers, and the folder that shows the app
// is set up here.
function mcpTargets(home) {
  return {
    "claude-code": { file: path.join(home, ".claude.json"), marker: path.join(home, ".claude") },
    desktop: { file: path.join(home, ".config/Claude/claude_desktop_config.json"), marker: path.join(home, ".config/Claude") },
  };
}

async function realOrNull(file) {
  try {
    return await fs.promises.realpath(file);
  } catch {
    return null;
  }
}

function inside(child, parent) {
  const rel = path.relative(parent, child);
  return rel !== "" && !rel.startsWith("..") && !path.isAbsolute(rel);
}

// The regular files of a selection item, each with its path inside ~/.claude.
async function selectedFiles(item, root) {
  if (!item || typeof item.path !== "string" || item.type === "mcp-config") return [];
  const real = await realOrNull(item.path);
  if (real === null || !inside(real, root)) throw new Error(`${item.path} is not part of your Claude setup`);
  const skillFolder = item.type === "skill" && path.basename(real) === "SKILL.md" ? path.dirname(real) : null;
  if (skillFolder === null) {
    const stat = await fs.promises.lstat(real);
    return stat.isFile() ? [{ file: real, rel: path.relative(root, real), item }] : [];
  }
  const found = [];
  const walk = async (folder) => {
    for (const dirent of await fs.promises.readdir(folder, { withFileTypes: true })) {
      const full = path.join(folder, dirent.name);
      if (dirent.isDirectory()) await walk(full);
      else if (dirent.isFile()) found.push({ file: full, rel: path.relative(root, full), item });
    }
  };
  await walk(skillFolder);
  return found;
}

async function readServers(file) {
  const read = jsonForm.read(await readText(file));
  return read.error ? {} : read.servers;
}

// The zip goes only where the path scope allows, and replaces a file there
// only when the caller says the user confirmed it (the save dialog asks).
async function exportTarget(destZip, overwrite, { dataDir, home }) {
  if (typeof destZip !== "string" || !path.isAbsolute(destZip)) throw new Error("Choose where to save the zip.");
  const target = checkPathAllowed(destZip, { dataDir, home });
  const there = await fs.promises.lstat(target).catch(() => null);
  if (there && !there.isFile()) throw new Error(`${path.basename(target)} is not a file. Choose another name.`);
  if (there && overwrite !== true)
    throw new Error(`There is already a file named ${path.basename(target)}. Choose another name, or confirm replacing it.`);
  return target;
}

export async function exportSetup({ selection, includeMcp, destZip, overwrite }, { dataDir }, home = homeDir()) {
  destZip = await exportTarget(destZip, overwrite, { dataDir, home });
  const root = await realOrNull(claudeRoot(home));
  const byRel = new Map();
  for (const item of Array.isArray(selection) ? selection : []) {
    if (root === null) break;
    for (const found of await selectedFiles(item, root)) byRel.set(found.rel, found);
  }
  const entries = [];
  const files = [];
  // Every file goes through the secret rule, the dotfiles of a skill folder
  // too; one that carries a secret stays on this computer.
  const heldBack = [];
  for (const { file, rel, item } of byRel.values()) {
    const data = await fs.promises.readFile(file);
    const categories = secretCategories(data.toString("utf8"));
    if (categories.length > 0) {
      heldBack.push({ rel, categories });
      continue;
    }
    entries.push({ name: `${FILES_PREFIX}${NS}/${rel}`, data });
    files.push({ ns: NS, rel, type: String(item.type ?? "file"), name: String(item.name ?? path.basename(rel)) });
  }
  const targets = mcpTargets(home);
  const mcp = [];
  let secretsLeftOut = 0;
  for (const wanted of Array.isArray(includeMcp) ? includeMcp : []) {
    const target = targets[wanted?.target];
    if (!target || typeof wanted.name !== "string") continue;
    const servers = await readServers(target.file);
    if (!Object.hasOwn(servers, wanted.name)) continue;
    const { value: definition, leftOut } = withoutSecrets(servers[wanted.name]);
    secretsLeftOut += leftOut.length;
    mcp.push({
      key: `${wanted.target}:${wanted.name}`, name: wanted.name, target: wanted.target, config: definition,
      secretsLeftOut: [...new Set(leftOut.map((entry) => entry.path))],
    });
  }
  entries.push({ name: MANIFEST, data: JSON.stringify({ version: 1, files, mcp }, null, 2) });
  await writeZip(destZip, entries);
  return { ok: true, count: files.length, mcpCount: mcp.length, zipPath: destZip, secretsLeftOut: secretsLeftOut + heldBack.length, heldBack };
}

// The zip's files, each with its place on this computer.
function zipFiles(zip, root) {
  const described = new Map((Array.isArray(zip.manifest.files) ? zip.manifest.files : []).map((f) => [`${f.ns}/${f.rel}`, f]));
  return [...zip.files.entries()].map(([key, data]) => {
    const [ns, ...rest] = key.split("/");
    const rel = rest.join("/");
    if (ns !== NS || rel === "" || unsafeEntryName(rel)) throw new Error(`The zip was refused: ${key} has no place in a Claude setup.`);
    const info = described.get(key) ?? {};
    return { key, ns, rel, data, target: path.join(root, rel), type: String(info.type ?? "file"), name: String(info.name ?? path.basename(rel)) };
  });
}

async function fileStatus(target, data) {
  try {
    const current = await fs.promises.readFile(target);
    return current.equals(data) ? "identical" : "differs";
  } catch (error) {
    return error.code === "ENOENT" ? "missing" : "unreadable-source";
  }
}

function zipServers(zip) {
  return (Array.isArray(zip.manifest.mcp) ? zip.manifest.mcp : []).filter(
    (s) => s && typeof s.name === "string" && (s.target === "claude-code" || s.target === "desktop"),
  );
}

async function serverStatus(server, home) {
  const target = mcpTargets(home)[server.target];
  if (server.target === "desktop" && !(await exists(target.marker))) return "unavailable";
  const servers = await readServers(target.file);
  if (!Object.hasOwn(servers, server.name)) return "missing";
  return isDeepStrictEqual(servers[server.name], server.config) ? "identical" : "differs";
}

async function compare(zipPath, home) {
  if (typeof zipPath !== "string") throw new Error("Choose a zip first.");
  const zip = await readSetupZip(zipPath);
  const files = zipFiles(zip, claudeRoot(home));
  for (const file of files) file.status = await fileStatus(file.target, file.data);
  const servers = zipServers(zip);
  for (const server of servers) server.status = await serverStatus(server, home);
  return { files, servers };
}

export async function previewImport({ zipPath }, home = homeDir()) {
  const { files, servers } = await compare(zipPath, home);
  const count = (list, status) => list.filter((entry) => entry.status === status).length;
  return {
    ok: true,
    files: files.map(({ ns, rel, type, name, status }) => ({ ns, rel, type, name, status })),
    // Every server shows what it would run, so nothing is installed unseen.
    mcp: servers.map((s) => ({
      key: s.key, name: s.name, target: s.target, status: s.status,
      command: s.config?.command ?? null, args: Array.isArray(s.config?.args) ? s.config.args : [], url: s.config?.url ?? null,
      secretsLeftOut: Array.isArray(s.secretsLeftOut) ? s.secretsLeftOut : [],
    })),
    summary: {
      missing: count(files, "missing"), differs: count(files, "differs"), identical: count(files, "identical"),
      mcpMissing: count(servers, "missing"), mcpDiffers: count(servers, "differs"),
    },
  };
}

function decided(decisions, group, key, status) {
  const chosen = decisions?.[group]?.[key];
  if (status === "missing" || status === "differs") {
    if (chosen === "take-theirs" || chosen === "keep-mine") return chosen;
    return status === "missing" ? "take-theirs" : "keep-mine";
  }
  return "skip";
}

// A file is written only where every folder on its way is a real folder of
// ~/.claude and the file itself is no link.
async function safeTarget(target, root) {
  const realRoot = await realOrNull(root);
  // Without ~/.claude every folder on the way is made new.
  if (realRoot === null) return true;
  let folder = path.dirname(target);
  while (!(await exists(folder))) folder = path.dirname(folder);
  const realFolder = await realOrNull(folder);
  if (realFolder !== realRoot && !inside(realFolder, realRoot)) return false;
  try {
    return !(await fs.promises.lstat(target)).isSymbolicLink();
  } catch (error) {
    return error.code === "ENOENT";
  }
}

async function missingFolders(file) {
  const made = [];
  for (let folder = path.dirname(file); !(await exists(folder)); folder = path.dirname(folder)) made.push(folder);
  return made;
}

async function modeOf(file) {
  try {
    return (await fs.promises.stat(file)).mode & 0o7777;
  } catch {
    return undefined;
  }
}

export async function applyImport({ zipPath, decisions }, { dataDir }, home = homeDir()) {
  const { files, servers } = await compare(zipPath, home);
  const root = claudeRoot(home);
  const writes = [];
  let skipped = 0;
  for (const file of files) {
    if (decided(decisions, "files", `${file.ns}/${file.rel}`, file.status) !== "take-theirs") skipped += 1;
    else if (!(await safeTarget(file.target, root))) throw new Error(`The zip was refused: ${file.rel} would be written through a link.`);
    else writes.push(file);
  }
  const merges = [];
  for (const server of servers) {
    if (server.status === "unavailable" || decided(decisions, "mcp", server.key ?? server.name, server.status) !== "take-theirs") skipped += 1;
    else merges.push(server);
  }
  if (writes.length === 0 && merges.length === 0) return { ok: true, placed: 0, mcpMerged: 0, skipped, backedUp: 0 };

  const configFiles = [...new Set(merges.map((s) => mcpTargets(home)[s.target].file))];
  // An app's file that does not parse is never spliced into: nothing is imported.
  for (const file of configFiles) {
    const read = jsonForm.read(await readText(file));
    if (read.error) throw new Error(`${shownPath(file, home)} is ${read.error}; nothing was imported.`);
  }

  const backupDir = path.join(dataDir, BACKUPS, `${Date.now()}-${randomBytes(4).toString("hex")}`);
  await fs.promises.mkdir(path.join(backupDir, "files"), { recursive: true });
  const record = { files: [], configs: [] };
  let backedUp = 0;
  for (const [i, file] of writes.entries()) {
    const entry = { target: file.target, mode: await modeOf(file.target), madeFolders: await missingFolders(file.target) };
    if (file.status === "differs") {
      entry.copy = `files/${i}`;
      await fs.promises.copyFile(file.target, path.join(backupDir, entry.copy));
      backedUp += 1;
    }
    record.files.push(entry);
  }
  for (const [i, file] of configFiles.entries()) {
    const text = await readText(file);
    const entry = { target: file, mode: await modeOf(file) };
    if (text !== null) {
      entry.copy = `config-${i}`;
      await fs.promises.writeFile(path.join(backupDir, entry.copy), text);
      backedUp += 1;
    }
    record.configs.push(entry);
  }
  // The record is complete before anything changes, so a restore can follow
  // an import that stopped half way.
  writeFileAtomic(path.join(backupDir, BACKUP_RECORD), JSON.stringify(record, null, 2));

  for (const file of writes) {
    await fs.promises.mkdir(path.dirname(file.target), { recursive: true });
    writeFileAtomic(file.target, file.data, { mode: await modeOf(file.target) });
  }
  for (const file of configFiles) {
    let text = await readText(file);
    for (const server of merges.filter((s) => mcpTargets(home)[s.target].file === file))
      text = jsonForm.write(text, server.name, server.config);
    await writeKeepingLinks(file, text);
  }
  return { ok: true, placed: writes.length, mcpMerged: merges.length, skipped, backedUp, backupDir };
}

async function putBack(entry, backupDir) {
  if (entry.copy) {
    writeFileAtomic(entry.target, await fs.promises.readFile(path.join(backupDir, entry.copy)), { mode: entry.mode });
    return 1;
  }
  await fs.promises.rm(entry.target, { force: true });
  for (const folder of entry.madeFolders ?? []) await fs.promises.rmdir(folder).catch(() => {});
  return 1;
}

export async function undoImport({ backupDir }, { dataDir }) {
  const backups = await realOrNull(path.join(dataDir, BACKUPS));
  const real = typeof backupDir === "string" ? await realOrNull(backupDir) : null;
  if (backups === null || real === null || path.dirname(real) !== backups) throw new Error("That is not a backup of an import.");
  const record = JSON.parse(await fs.promises.readFile(path.join(real, BACKUP_RECORD), "utf8"));
  let restored = 0;
  for (const entry of record.configs) restored += await putBack(entry, real);
  for (const entry of [...record.files].reverse()) restored += await putBack(entry, real);
  return { ok: true, restored };
}

export const routes = {
  claude_export: (params, context) => exportSetup(params, context),
  claude_import_preview: (params) => previewImport(params),
  claude_import_apply: (params, context) => applyImport(params, context),
  claude_import_undo: (params, context) => undoImport(params, context),
};
