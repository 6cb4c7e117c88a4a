// Marketplace bots on this computer: an install makes a bot of the
// package's files; an update writes the new files over them, and a file the
// user changed since it came is first kept aside in update-backups.
import { createHash } from "node:crypto";
import path from "node:path";
import { getSetting, setSetting } from "../../core/settings.js";
import { folderFileText, writeFolderFile } from "../files/folder_files.js";
import { createBot, findBot, INSTRUCTIONS_FILE } from "../store.js";

const INSTALLED = "bots.market.installed";
export const BACKUPS_FOLDER = "update-backups";

const digest = (content) => createHash("sha256").update(content).digest("hex");

function kept(db) {
  return getSetting(db, INSTALLED) ?? {};
}

function keep(db, listingId, entry) {
  setSetting(db, INSTALLED, { ...kept(db), [listingId]: entry });
}

// Listing id -> {id, version, useCount} for the installed copies that still exist.
export function installedBots({ db }) {
  const count = db.prepare("SELECT COUNT(*) FROM bot_runs WHERE bot_id = ?").pluck();
  return Object.fromEntries(
    Object.entries(kept(db))
      .filter(([, entry]) => findBot(db, entry.id))
      .map(([listingId, entry]) => [listingId, { id: entry.id, version: entry.version, useCount: count.get(entry.id) }]),
  );
}

// The package's files, all checked before anything is written: a path that
// leaves the bot's folder or names a hidden file refuses the whole package.
function packageFiles(pack) {
  const files = Array.isArray(pack.files) ? pack.files : [];
  for (const file of files) {
    const ok = typeof file?.path === "string" && typeof file.content === "string";
    if (!ok || file.path.split(/[/\\]/).some((part) => part === "" || part.startsWith(".")))
      throw new Error("The marketplace sent a bot with a file Tavro does not install. Nothing was installed.");
  }
  return files;
}

// Writes every file; answers path -> digest of what was written.
function writeAll(bot, files) {
  const digests = {};
  for (const file of files) {
    writeFolderFile(bot.folder, file.path, file.content);
    digests[file.path] = digest(file.content);
  }
  return digests;
}

export function installMarketBot(context, listingId, pack) {
  const { db, dataDir } = context;
  const existing = installedBots(context)[listingId];
  if (existing) return { id: existing.id, version: existing.version };
  const files = packageFiles(pack);
  const instructions = files.find((file) => file.path === INSTRUCTIONS_FILE)?.content ?? "";
  const bot = createBot(db, dataDir, { name: pack.bot?.name, role: pack.bot?.tagline, instructions });
  const digests = writeAll(bot, files);
  keep(db, listingId, { id: bot.id, version: pack.version, digests });
  return { id: bot.id, version: pack.version };
}

function currentText(bot, rel) {
  try {
    return folderFileText(bot.folder, rel).text ?? null;
  } catch {
    return null;
  }
}

export function updateMarketBot(context, listingId, pack) {
  const { db } = context;
  const entry = kept(db)[listingId];
  const bot = entry ? findBot(db, entry.id) : null;
  if (!bot) return { ...installMarketBot(context, listingId, pack), keptCopies: [] };
  const files = packageFiles(pack);
  const backups = path.join(BACKUPS_FOLDER, `v${entry.version}`);
  const keptCopies = [];
  for (const file of files) {
    const now = currentText(bot, file.path);
    const came = entry.digests?.[file.path];
    if (now === null || now === file.content || digest(now) === came) continue;
    const copy = path.join(backups, file.path);
    writeFolderFile(bot.folder, copy, now);
    keptCopies.push(copy);
  }
  const digests = writeAll(bot, files);
  keep(db, listingId, { id: bot.id, version: pack.version, digests });
  return { id: bot.id, version: pack.version, keptCopies };
}
