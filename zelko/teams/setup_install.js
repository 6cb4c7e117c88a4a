// Putting a teammate's shared item on this machine and taking it off again.
// Files go into the Claude setup (never made executable, never started: an
// MCP server is a definition in ~/.claude.json that Claude starts when the
// user uses it); entities and knowledge buckets become memories. An item of
// the user's own under the same name is never overwritten, and only what was
// put here this way is ever changed or removed.
import fs from "node:fs";
import path from "node:path";
import { jsonForm, readText, writeKeepingLinks } from "../agents/config_files.js";
import { writeFileAtomic } from "../core/atomic_file.js";
import { entityByName, createEntity, linkMemory } from "../entities/store.js";
import { mcpDefinition, placeOf, refusedDefinition, SETUP_TYPES } from "./setup_places.js";

const MEMORY_TYPES = ["entity", "memory"];

function placeKey(home, item) {
  const file = placeOf(home, item.itemType, item.name);
  if (file === null) return null;
  return item.itemType === "mcp" ? `${file}#${item.name}` : file;
}

function recordAt(db, place) {
  return db.prepare("SELECT * FROM team_installs WHERE place = ?").get(place);
}

export function installedRecord(db, pushId, itemKey) {
  return db.prepare("SELECT * FROM team_installs WHERE push_id = ? AND item_key = ?").get(pushId, itemKey);
}

async function ownFileThere(db, file, place) {
  if (recordAt(db, place)) return false;
  return fs.promises.stat(file).then(() => true, () => false);
}

async function writeSetupItem(db, home, item, place) {
  const file = placeOf(home, item.itemType, item.name);
  if (item.itemType === "mcp") {
    const refused = refusedDefinition(item);
    if (refused) return refused;
    const text = await readText(file);
    const read = jsonForm.read(text);
    if (read.error) return `${path.basename(file)} is ${read.error}; fix it before adding "${item.name}".`;
    if (Object.hasOwn(read.servers, item.name) && !recordAt(db, place)) return ownItemText(item);
    await writeKeepingLinks(file, jsonForm.write(text, item.name, mcpDefinition(item.content?.config)));
    return null;
  }
  if (await ownFileThere(db, file, place)) return ownItemText(item);
  const text = typeof item.content?.text === "string" ? item.content.text : "";
  writeFileAtomic(file, text, { mode: 0o644, makeFolder: true });
  return null;
}

const ownItemText = (item) => `You already have your own "${item.name}". Tavro never overwrites it.`;

function memoryTexts(content) {
  const list = Array.isArray(content?.memories) ? content.memories : [];
  return list.filter((text) => typeof text === "string" && text.trim() !== "");
}

function writeMemories(db, item, earlier, now) {
  const insert = db.prepare(
    "INSERT INTO memories (text, kind, status, source_title, created_at, updated_at, extractor) VALUES (?, 'fact', 'active', ?, ?, ?, 'team')",
  );
  return db.transaction(() => {
    deleteMemories(db, earlier);
    const ids = memoryTexts(item.content).map((text) => Number(insert.run(text, item.name, now, now).lastInsertRowid));
    if (item.itemType === "entity" && ids.length > 0) {
      const name = typeof item.content?.name === "string" && item.content.name.trim() !== "" ? item.content.name : item.name;
      const entity = entityByName(db, name)?.id ?? createEntity(db, { name, type: item.content?.type, status: "active", origin: "team" }, now);
      for (const id of ids) linkMemory(db, entity, id);
    }
    return ids;
  })();
}

function deleteMemories(db, record) {
  const ids = record?.memory_ids ? JSON.parse(record.memory_ids) : [];
  const remove = db.prepare("DELETE FROM memories WHERE id = ? AND extractor = 'team'");
  for (const id of ids) remove.run(id);
}

// { note } when the item is on this machine now, else { refused } with the reason.
export async function installItem(context, home, pushId, item, teamId = null) {
  const { db } = context;
  const now = Date.now();
  const earlier = installedRecord(db, pushId, item.itemKey);
  let place;
  let memoryIds = null;
  if (SETUP_TYPES.includes(item.itemType)) {
    place = placeKey(home, item);
    if (place === null) return { refused: `"${item.name}" cannot be added: its name is not a plain file name.` };
    const refused = await writeSetupItem(db, home, item, place);
    if (refused) return { refused };
  } else if (MEMORY_TYPES.includes(item.itemType)) {
    place = `memories:${pushId}:${item.itemKey}`;
    memoryIds = JSON.stringify(writeMemories(db, item, earlier, now));
  } else {
    return { refused: `"${item.name}" is a kind of item this version of Tavro cannot add.` };
  }
  db.prepare(
    `INSERT INTO team_installs (push_id, item_key, item_type, name, version, place, memory_ids, installed_at, team_id)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (push_id, item_key) DO UPDATE SET
     item_type = excluded.item_type, name = excluded.name, version = excluded.version, place = excluded.place,
     memory_ids = excluded.memory_ids, installed_at = excluded.installed_at, team_id = excluded.team_id`,
  ).run(pushId, item.itemKey, item.itemType, item.name, Number(item.version) || 1, place, memoryIds, now, teamId);
  return { note: `Added "${item.name}" to this machine.` };
}

// Takes off what was put here for this item; anything else stays.
export async function removeItem(context, home, pushId, itemKey) {
  const { db } = context;
  const record = installedRecord(db, pushId, itemKey);
  if (!record) return;
  if (record.item_type === "mcp") {
    const file = placeOf(home, "mcp", record.name);
    const text = await readText(file);
    if (!jsonForm.read(text).error && text !== null) await writeKeepingLinks(file, jsonForm.write(text, record.name, undefined));
  } else if (SETUP_TYPES.includes(record.item_type)) {
    await fs.promises.rm(record.place, { force: true });
    if (record.item_type === "skill") await fs.promises.rmdir(path.dirname(record.place)).catch(() => {});
  } else {
    deleteMemories(db, record);
  }
  db.prepare("DELETE FROM team_installs WHERE push_id = ? AND item_key = ?").run(pushId, itemKey);
}

// Takes off everything a team put here: the installs recorded under its id,
// and those of its pushes (installs made before the team was recorded).
// Answers the names taken off.
export async function removeTeamInstalls(context, home, teamId, pushIds = []) {
  const marks = pushIds.map(() => "?").join(",");
  const rows = context.db
    .prepare(`SELECT push_id, item_key, name FROM team_installs WHERE team_id = ?${pushIds.length ? ` OR push_id IN (${marks})` : ""}`)
    .all(teamId, ...pushIds);
  for (const row of rows) await removeItem(context, home, row.push_id, row.item_key);
  return rows.map((row) => row.name);
}

// The teams whose installs are still here though the user is no longer in
// them (removed by an admin, or the team was deleted).
export function teamsGone(db, teamIds) {
  const known = new Set(teamIds);
  return db.prepare("SELECT DISTINCT team_id FROM team_installs WHERE team_id IS NOT NULL").pluck().all().filter((id) => !known.has(id));
}

// "type:name" of the setup items that are the user's own (not put here by a
// team), as the team server's conflict check takes them.
export function ownItemNames(db, items) {
  const ours = new Set(db.prepare("SELECT item_type || ':' || name FROM team_installs").pluck().all().map((n) => n.toLowerCase()));
  return items.map((item) => `${item.type}:${item.name}`).filter((name) => !ours.has(name.toLowerCase()));
}
