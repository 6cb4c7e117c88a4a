// The brain pages: Markdown pages about what the memory knows, written into
// the folder brain-pages of the data folder after each build: an index, a
// page about the user and one per confirmed or found entity. Reads stay
// inside that folder.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { confirmedFacts } from "./about_me.js";
import { entityRecord, ENTITY_COLUMNS } from "./store.js";

export const PAGES_FOLDER = "brain-pages";
const STAMP_FILE = ".generated";

export function pagesDir(context) {
  return path.join(context.dataDir, PAGES_FOLDER);
}

// What every page needs, read in one pass each rather than in queries per
// entity, so writing the pages grows with the graph, not with its square.
function pageParts(db, ids) {
  const wanted = new Set(ids);
  const parts = new Map(ids.map((id) => [id, { aliases: [], links: [], memories: [] }]));
  for (const row of db.prepare("SELECT entity_id, alias FROM entity_aliases ORDER BY alias").iterate())
    if (wanted.has(row.entity_id)) parts.get(row.entity_id).aliases.push(row.alias);
  const relations = db.prepare(
    `SELECT r.from_id, r.to_id, r.relation, a.name AS from_name, b.name AS to_name FROM entity_relations r
     JOIN entities a ON a.id = r.from_id JOIN entities b ON b.id = r.to_id
     WHERE r.state != 'denied' AND a.status != 'deleted' AND b.status != 'deleted'`,
  ).iterate();
  for (const r of relations) {
    if (wanted.has(r.from_id)) parts.get(r.from_id).links.push({ relation: r.relation, outgoing: true, name: r.to_name });
    if (wanted.has(r.to_id)) parts.get(r.to_id).links.push({ relation: r.relation, outgoing: false, name: r.from_name });
  }
  const memories = db.prepare(
    `SELECT x.entity_id, m.text FROM entity_memories x JOIN memories m ON m.id = x.memory_id AND m.status = 'active'
     WHERE x.detached = 0 ORDER BY x.entity_id, m.id`,
  ).iterate();
  for (const row of memories) {
    const list = wanted.has(row.entity_id) ? parts.get(row.entity_id).memories : null;
    if (list && list.length < 50) list.push(row.text);
  }
  for (const part of parts.values()) part.links.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return parts;
}

function entityPage(row, { aliases, links, memories }) {
  const lines = [`# ${row.name}`, "", `Type: ${row.type}`, ""];
  const others = aliases.filter((a) => a !== row.name);
  if (others.length > 0) lines.push(`Also written: ${others.join(", ")}`, "");
  if (links.length > 0) {
    lines.push("## Connections", "");
    for (const l of links) lines.push(l.outgoing ? `- ${l.relation.replace(/_/g, " ")} ${l.name}` : `- ${l.name} ${l.relation.replace(/_/g, " ")} this`);
    lines.push("");
  }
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

// Writes every page that changed and removes those of entities gone, so a
// rebuild of a large graph touches only what moved; answers { dir, count }.
export function writeBrainPages(context) {
  const { db } = context;
  const dir = pagesDir(context);
  const rows = db.prepare(`SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.status = 'active' ORDER BY e.name`).all();
  const parts = pageParts(db, rows.map((row) => row.id));
  const index = ["# Your brain", ""];
  const written = new Set();
  for (const row of rows) {
    const rel = `${row.type}/${row.canonical_key}.md`;
    written.add(rel);
    writeChanged(path.join(dir, rel), entityPage(row, parts.get(row.id)));
    index.push(`- [${row.name}](${rel}) (${entityRecord(row).memoryCount} memories)`);
  }
  removeOthers(dir, written);
  writeChanged(path.join(dir, "INDEX.md"), `${index.join("\n")}\n`);
  writeChanged(path.join(dir, "IDENTITY.md"), identityPage(context));
  writeFileAtomic(path.join(dir, STAMP_FILE), String(Date.now()), { makeFolder: true });
  return { dir, count: rows.length + 2 };
}

function writeChanged(file, text) {
  try {
    if (fs.readFileSync(file, "utf8") === text) return;
  } catch {
    // Not written yet.
  }
  writeFileAtomic(file, text, { makeFolder: true });
}

// The entity pages of the folder that this build did not write.
function removeOthers(dir, written) {
  let entries;
  try {
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return;
  }
  for (const entry of entries) {
    if (!entry.isDirectory()) continue;
    const folder = path.join(dir, entry.name);
    for (const file of fs.readdirSync(folder))
      if (!written.has(`${entry.name}/${file}`)) fs.rmSync(path.join(folder, file), { recursive: true, force: true });
    if (fs.readdirSync(folder).length === 0) fs.rmdirSync(folder);
  }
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
