// The brain pages: Markdown pages about what the memory knows, written into
// the folder brain-pages of the data folder after each build: an index, a
// page about the user and one per confirmed or found entity. Reads stay
// inside that folder.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { confirmedFacts } from "./about_me.js";
import { aliasesOf, entityRecord, ENTITY_COLUMNS } from "./store.js";

export const PAGES_FOLDER = "brain-pages";
const STAMP_FILE = ".generated";

export function pagesDir(context) {
  return path.join(context.dataDir, PAGES_FOLDER);
}

function neighbours(db, id) {
  return db.prepare(
    `SELECT r.relation, r.from_id = ? AS outgoing, e.name FROM entity_relations r
     JOIN entities e ON e.id = CASE WHEN r.from_id = ? THEN r.to_id ELSE r.from_id END
     WHERE (r.from_id = ? OR r.to_id = ?) AND r.state != 'denied' AND e.status != 'deleted' ORDER BY e.name`,
  ).all(id, id, id, id);
}

function entityPage(db, row) {
  const lines = [`# ${row.name}`, "", `Type: ${row.type}`, ""];
  const aliases = aliasesOf(db, row.id).map((a) => a.alias).filter((a) => a !== row.name);
  if (aliases.length > 0) lines.push(`Also written: ${aliases.join(", ")}`, "");
  const links = neighbours(db, row.id);
  if (links.length > 0) {
    lines.push("## Connections", "");
    for (const l of links) lines.push(l.outgoing ? `- ${l.relation.replace(/_/g, " ")} ${l.name}` : `- ${l.name} ${l.relation.replace(/_/g, " ")} this`);
    lines.push("");
  }
  const memories = db.prepare(
    `SELECT m.text FROM entity_memories x JOIN memories m ON m.id = x.memory_id AND m.status = 'active'
     WHERE x.entity_id = ? AND x.detached = 0 ORDER BY m.id LIMIT 50`,
  ).pluck().all(row.id);
  if (memories.length > 0) lines.push("## What you noted", "", ...memories.map((t) => `- ${t}`), "");
  return lines.join("\n");
}

function identityPage(context) {
  const stored = context.db.prepare("SELECT profile FROM user_profile WHERE id = 1").pluck().get();
  const profile = stored ? JSON.parse(stored) : {};
  const lines = ["# About you", ""];
  if (profile.name) lines.push(`Name: ${profile.name}`);
  if (profile.headline) lines.push(`Headline: ${profile.headline}`);
  if (profile.summary) lines.push("", profile.summary);
  const confirmed = confirmedFacts(context.dataDir);
  if (confirmed.length > 0) lines.push("", "## What you confirmed", "", ...confirmed.map((f) => `- ${f.label}: ${f.value}`));
  return `${lines.join("\n")}\n`;
}

// Writes every page afresh; answers { dir, count }.
export function writeBrainPages(context) {
  const { db } = context;
  const dir = pagesDir(context);
  fs.rmSync(dir, { recursive: true, force: true });
  const rows = db.prepare(`SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.status = 'active' ORDER BY e.name`).all();
  const index = ["# Your brain", ""];
  for (const row of rows) {
    const rel = `${row.type}/${row.canonical_key}.md`;
    writeFileAtomic(path.join(dir, rel), entityPage(db, row), { makeFolder: true });
    index.push(`- [${row.name}](${rel}) (${entityRecord(row).memoryCount} memories)`);
  }
  writeFileAtomic(path.join(dir, "INDEX.md"), `${index.join("\n")}\n`, { makeFolder: true });
  writeFileAtomic(path.join(dir, "IDENTITY.md"), identityPage(context));
  writeFileAtomic(path.join(dir, STAMP_FILE), String(Date.now()));
  return { dir, count: rows.length + 2 };
}

function generatedAt(dir) {
  try {
    return Number(fs.readFileSync(path.join(dir, STAMP_FILE), "utf8")) || null;
  } catch {
    return null;
  }
}

export function listBrainPages(context) {
  const dir = pagesDir(context);
  const stamp = generatedAt(dir);
  if (stamp === null) return { pages: [], generatedAt: null, ready: false, dir };
  const pages = [{ relPath: "INDEX.md", type: "index" }, { relPath: "IDENTITY.md", type: "identity" }];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (!entry.isDirectory()) continue;
    for (const file of fs.readdirSync(path.join(dir, entry.name)).sort())
      if (file.endsWith(".md")) pages.push({ relPath: `${entry.name}/${file}`, type: entry.name });
  }
  return { pages, generatedAt: stamp, ready: true, dir };
}

// A page path must name a Markdown file below the folder: not absolute, no
// step that climbs, no link on the way out.
export function readBrainPage(relPath, context) {
  const refused = { ok: false, error: "That page is not in the brain pages folder." };
  if (typeof relPath !== "string" || relPath === "" || relPath.includes("\0") || !relPath.endsWith(".md")) return refused;
  if (path.isAbsolute(relPath) || relPath.split(/[\\/]/).includes("..")) return refused;
  const dir = pagesDir(context);
  const target = path.join(dir, relPath);
  let fd;
  try {
    fd = fs.openSync(target, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW);
    // Where the opened file really is, so a link in a folder of the path
    // cannot lead the read elsewhere.
    const real = fs.readlinkSync(`/proc/self/fd/${fd}`);
    if (!real.startsWith(`${fs.realpathSync(dir)}${path.sep}`)) return refused;
    return { ok: true, content: fs.readFileSync(fd, "utf8"), generatedAt: generatedAt(dir), relPath };
  } catch {
    return { ok: false, error: "That page does not exist. Build your entities to write the brain pages." };
  } finally {
    if (fd !== undefined) fs.closeSync(fd);
  }
}
