// A bot's memory as its details panel shows it: the memories it was allowed
// to keep, related memories of the user's brain, and its memory.md rules.
// Forgetting answers whether a memory was really removed.
import path from "node:path";
import { recordAudit } from "../account/audit_store.js";
import { forgetMemory, rewordMemory } from "../memories/decisions.js";
import { MEMORY_COLUMNS, memoryRecord } from "../memories/store.js";
import { folderFileText, writeFolderFile } from "./files/folder_files.js";
import { botExtractor } from "./memory.js";
import { MEMORY_FILE, requireBot } from "./store.js";

const LIMIT = 100;

function shown(row) {
  const record = memoryRecord(row);
  return {
    id: record.id,
    rule_id: "",
    fact: record.fact,
    entities: record.entities,
    source: record.sourceTitle || null,
    source_path: record.sourcePath || null,
    updated_at: record.updatedAt,
  };
}

function search(db, where, args, q) {
  const words = String(q ?? "")
    .toLowerCase()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 8);
  const match = words.map(() => " AND instr(lower(m.text), ?) > 0").join("");
  return db
    .prepare(
      `SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.status = 'active' AND ${where}${match}
       ORDER BY coalesce(m.updated_at, m.created_at) DESC, m.id DESC LIMIT ?`,
    )
    .all(...args, ...words, LIMIT)
    .map(shown);
}

// The panel lists the bot's memories and related ones of the brain; both
// can be edited and forgotten from it.
function memoryExists(db, memoryId) {
  return db.prepare("SELECT 1 FROM memories WHERE id = ?").get(Number(memoryId)) !== undefined;
}

export const routes = {
  bots_memory: (params, { db }) => {
    const bot = requireBot(db, params.id);
    const mine = search(db, "m.extractor = ?", [botExtractor(bot.id)], params.q);
    const related = String(params.q ?? "").trim()
      ? search(db, "(m.extractor IS NULL OR m.extractor NOT LIKE 'bot:%')", [], params.q)
      : [];
    const file = folderFileText(bot.own_folder, MEMORY_FILE);
    return {
      mine,
      related,
      memory_md: file.text ?? "",
      memory_path: path.join(bot.own_folder, MEMORY_FILE),
      available: true,
      error: null,
    };
  },

  bots_memory_edit: (params, { db }) => {
    requireBot(db, params.id);
    const text = typeof params.text === "string" ? params.text.trim() : "";
    if (!text) throw new Error("text required");
    if (!memoryExists(db, params.memory_id)) throw new Error("memory_not_found");
    rewordMemory(db, Number(params.memory_id), text.slice(0, 2000));
    return { ok: true, updated: true };
  },

  bots_memory_delete: (params, { db }) => {
    const bot = requireBot(db, params.id);
    if (!memoryExists(db, params.memory_id)) return { ok: true, deleted: false };
    const id = Number(params.memory_id);
    const text = db.prepare("SELECT text FROM memories WHERE id = ?").pluck().get(id);
    const deleted = forgetMemory(db, id) > 0;
    if (deleted) recordAudit(db, { action: "memory.forget", targetType: "memory", targetLabel: text, detail: { memories: 1, bot: bot.name } });
    return { ok: true, deleted };
  },

  bots_memory_md_save: (params, { db }) => {
    const bot = requireBot(db, params.id);
    if (typeof params.text !== "string") throw new Error("text required");
    writeFolderFile(bot.own_folder, MEMORY_FILE, params.text);
    return { ok: true, memory_path: path.join(bot.own_folder, MEMORY_FILE) };
  },
};
