// The bots themselves: each has a name, a role, its instructions (the file
// instructions.md of its folder) and a folder of its own under bots/ of the
// data folder, or a project folder the user chose. A project bot's own files
// (instructions.md, memory.md, its picture) stay in its folder under bots/
// (`own_folder`), never in the user's checkout: written there they would
// make it dirty, and a cloned repository's own instructions.md would become
// the bot's instructions.
import fs from "node:fs";
import path from "node:path";
import { randomBytes } from "node:crypto";
import { writeFileAtomic } from "../core/atomic_file.js";
import { parsed, requireText } from "./json.js";
import { cleanPermissions, keepAllowedTools, trustedApps } from "./permissions.js";

export const STANDARD_ID = "standard";
export const INSTRUCTIONS_FILE = "instructions.md";
export const MEMORY_FILE = "memory.md";
export const PICTURE_FILE = "avatar.png";
const OWN_FILES = [INSTRUCTIONS_FILE, MEMORY_FILE, PICTURE_FILE];
const MAX_OWN_FILE_BYTES = 8 * 1024 * 1024;
const STANDARD = {
  name: "Assistant",
  role: "Your everyday helper",
  instructions:
    "You are the user's everyday helper. Answer plainly and briefly. Use what you know about the user " +
    "from their memories and notes, and keep your own files in your folder.",
};
const PATCHABLE = ["name", "role", "team", "avatar", "paused", "skip_approvals", "apps", "permissions"];
// instructions.md is the bot's file, not a column, and is patched beside them.
const PATCH_KEYS = new Set([...PATCHABLE, "instructions"]);

export function botsFolder(dataDir) {
  return path.join(dataDir, "bots");
}

function record(row) {
  return {
    id: row.id,
    name: row.name,
    role: row.role,
    team: row.team ?? null,
    is_standard: row.is_standard === 1,
    avatar: parsed(row.avatar),
    folder: row.folder,
    own_folder: row.own_folder ?? row.folder,
    project: row.project ? parsed(row.project, null) : null,
    skip_approvals: row.skip_approvals === 1,
    // The connected apps (MCP servers) the bot loads: "all" or their names.
    apps: row.apps ? parsed(row.apps, []) : [],
    permissions: parsed(row.permissions),
    paused: row.paused === 1,
    created_at: row.created_at,
  };
}

export function listBotRows(db) {
  return db.prepare("SELECT * FROM bots ORDER BY is_standard DESC, created_at, id").all().map(record);
}

export function findBot(db, id) {
  const row = typeof id === "string" ? db.prepare("SELECT * FROM bots WHERE id = ?").get(id) : undefined;
  return row ? record(row) : null;
}

export function requireBot(db, id) {
  const bot = findBot(db, id);
  if (!bot) throw new Error("bot_not_found");
  return bot;
}

// What a bot's instructions.md holds when it is first made: the standard
// bot's own text, else the bot's role.
export function startingInstructions(bot) {
  return bot.is_standard ? STANDARD.instructions : (bot.role ?? "");
}

export function readInstructions(bot) {
  try {
    return fs.readFileSync(path.join(bot.own_folder, INSTRUCTIONS_FILE), "utf8");
  } catch {
    return "";
  }
}

function writeInstructionsIfMissing(folder, text) {
  fs.mkdirSync(folder, { recursive: true });
  try {
    fs.writeFileSync(path.join(folder, INSTRUCTIONS_FILE), `${text}\n`, { flag: "wx" });
  } catch (error) {
    if (error.code !== "EEXIST") throw error;
  }
}

function newId(name) {
  const slug =
    name
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-|-$/g, "")
      .slice(0, 24) || "bot";
  return `${slug}-${randomBytes(3).toString("hex")}`;
}

function insert(db, { id, name, role, folder, ownFolder = null, project = null, isStandard = false }, now) {
  db.prepare(
    "INSERT INTO bots (id, name, role, is_standard, folder, own_folder, project, created_at, updated_at) " +
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
  ).run(id, name, role, isStandard ? 1 : 0, folder, ownFolder, project && JSON.stringify(project), now, now);
  return findBot(db, id);
}

export function ensureStandardBot(db, dataDir, now = Date.now()) {
  const existing = findBot(db, STANDARD_ID);
  const folder = path.join(botsFolder(dataDir), STANDARD_ID);
  writeInstructionsIfMissing(existing?.folder ?? folder, STANDARD.instructions);
  if (existing) return existing;
  return insert(db, { id: STANDARD_ID, name: STANDARD.name, role: STANDARD.role, folder, isStandard: true }, now);
}

export function createBot(db, dataDir, { name, role, instructions }, now = Date.now()) {
  const cleanName = requireText(name, "name").slice(0, 40);
  const cleanRole = typeof role === "string" ? role.trim().slice(0, 120) : "";
  const id = newId(cleanName);
  const folder = path.join(botsFolder(dataDir), id);
  writeInstructionsIfMissing(
    folder,
    typeof instructions === "string" && instructions.trim() ? instructions.trim() : cleanRole,
  );
  return insert(db, { id, name: cleanName, role: cleanRole, folder }, now);
}

// A bot that works in a folder the user chose; `folder` has passed the path scope.
// `defaultBranch` is the branch the project's checkout has out, for git projects.
function projectOf(folder, defaultBranch) {
  const git = fs.existsSync(path.join(folder, ".git"));
  return { path: folder, home: folder, git, ...(git ? { default_branch: defaultBranch ?? "main" } : {}) };
}

export function createProjectBot(db, dataDir, folder, defaultBranch = null, now = Date.now()) {
  const name = path.basename(folder).slice(0, 40) || "Project";
  const project = projectOf(folder, defaultBranch);
  const id = newId(name);
  const role = `Works in ${name}`;
  const ownFolder = path.join(botsFolder(dataDir), id);
  writeInstructionsIfMissing(ownFolder, role);
  return insert(db, { id, name, role, folder, ownFolder, project }, now);
}

// Project bots of an earlier build kept their own files in the checkout:
// each gets its folder under bots/, with a copy of those files (regular
// files only, never through a link). The user's files stay where they are.
export function moveOwnFiles(db, dataDir) {
  const rows = db.prepare("SELECT id, folder, avatar FROM bots WHERE project IS NOT NULL AND own_folder IS NULL").all();
  for (const row of rows) {
    const own = path.join(botsFolder(dataDir), row.id);
    fs.mkdirSync(own, { recursive: true });
    for (const name of OWN_FILES) {
      const from = path.join(row.folder, name);
      const stat = fs.lstatSync(from, { throwIfNoEntry: false });
      if (!stat?.isFile() || stat.size > MAX_OWN_FILE_BYTES) continue;
      try {
        fs.copyFileSync(from, path.join(own, name), fs.constants.COPYFILE_EXCL);
      } catch (error) {
        if (error.code !== "EEXIST") throw error;
      }
    }
    const avatar = parsed(row.avatar);
    if (avatar.src === path.join(row.folder, PICTURE_FILE)) avatar.src = path.join(own, PICTURE_FILE);
    db.prepare("UPDATE bots SET own_folder = ?, avatar = ? WHERE id = ?").run(own, JSON.stringify(avatar), row.id);
  }
  return rows.length;
}

// A project bot moves to another code folder; its copies of the old one stay.
export function setProject(db, id, folder, defaultBranch = null, now = Date.now()) {
  const bot = requireBot(db, id);
  if (!bot.project) throw new Error("not_a_project_bot");
  db.prepare("UPDATE bots SET folder = ?, project = ?, updated_at = ? WHERE id = ?").run(
    folder,
    JSON.stringify(projectOf(folder, defaultBranch)),
    now,
    bot.id,
  );
  return findBot(db, bot.id);
}

export function updateBot(db, id, patch, now = Date.now()) {
  const bot = requireBot(db, id);
  if (!patch || typeof patch !== "object" || Array.isArray(patch)) throw new Error("patch required");
  // A member the bot does not keep is refused, so no caller reports a change that never happened.
  const unknown = Object.keys(patch).find((key) => !PATCH_KEYS.has(key));
  if (unknown !== undefined) throw new Error(`bad_request: patch.${unknown} is not a member of a bot`);
  if ("instructions" in patch && typeof patch.instructions !== "string")
    throw new Error("bad_request: patch.instructions must be a text");
  const changes = {};
  for (const key of PATCHABLE) {
    if (!(key in patch)) continue;
    const value = patch[key];
    if (key === "name") changes.name = requireText(value, "name").slice(0, 40);
    else if (key === "role")
      changes.role = String(value ?? "")
        .trim()
        .slice(0, 120);
    else if (key === "team") changes.team = typeof value === "string" && value.trim() ? value.trim() : null;
    else if (key === "avatar") changes.avatar = JSON.stringify(value && typeof value === "object" ? value : {});
    else if (key === "permissions") changes.permissions = cleanPermissions(value);
    else if (key === "apps")
      changes.apps = JSON.stringify(
        value === "all" ? "all" : Array.isArray(value) ? value.filter((v) => typeof v === "string") : [],
      );
    else changes[key] = value === true ? 1 : 0;
  }
  if (typeof patch.instructions === "string")
    writeFileAtomic(path.join(bot.own_folder, INSTRUCTIONS_FILE), patch.instructions, { makeFolder: true });
  const keys = Object.keys(changes);
  db.transaction(() => {
    if (keys.length > 0)
      db.prepare(`UPDATE bots SET ${keys.map((k) => `${k} = ?`).join(", ")}, updated_at = ? WHERE id = ?`).run(
        ...keys.map((k) => changes[k]),
        now,
        id,
      );
    if (Array.isArray(patch.permissions?.allowed_tools)) keepAllowedTools(db, id, patch.permissions.allowed_tools);
  })();
  return findBot(db, id);
}

// The user's "every call of this app" on an approval card makes it a trusted app.
export function trustApp(db, id, app, now = Date.now()) {
  db.transaction(() => {
    const permissions = requireBot(db, id).permissions;
    const apps = trustedApps(permissions);
    if (apps.includes(app)) return;
    db.prepare("UPDATE bots SET permissions = ?, updated_at = ? WHERE id = ?").run(
      JSON.stringify({ ...permissions, trusted_apps: [...apps, app] }),
      now,
      id,
    );
  })();
}

// The bot's rows go; its folder is the caller's to keep.
export function deleteBot(db, id) {
  const bot = requireBot(db, id);
  if (bot.is_standard) throw new Error("standard_bot");
  db.transaction(() => {
    for (const table of [
      "bot_messages",
      "bot_runs",
      "bot_approvals",
      "bot_tool_grants",
      "bot_thread_marks",
      "bot_file_changes",
      "bot_jobs",
    ])
      db.prepare(`DELETE FROM ${table} WHERE bot_id = ?`).run(id);
    db.prepare("DELETE FROM bots WHERE id = ?").run(id);
  })();
  return bot;
}
