// Memory changes an AI app suggests through the MCP server: a new memory, a
// new wording or forgetting. None touches the memory until the user approves
// it in the inbox; an approved rewording keeps the old memory as superseded
// history. Every suggestion and every answer to one is in the security log.
import { recordAudit } from "../account/audit_store.js";
import { forgetMemory, recordDecision } from "../memories/decisions.js";
import { addMemory, memoriesById } from "../memories/store.js";

export const ITEM_PREFIX = "memory:";
const MAX_ITEMS = 200;

function logSuggestion(db, entry) {
  recordAudit(db, { category: "memory", targetType: "memory", ...entry });
}

// Answers the ids of the suggestions made, one per memory named.
export function suggestMemoryChange(db, { action, memoryIds = [null], text = null, kind = null, agent }, now = Date.now()) {
  const insert = db.prepare(
    "INSERT INTO memory_suggestions (action, memory_id, text, kind, agent, created_at) VALUES (?, ?, ?, ?, ?, ?)",
  );
  const ids = db.transaction(() => memoryIds.map((memoryId) => Number(insert.run(action, memoryId, text, kind, agent, now).lastInsertRowid)))();
  for (const memoryId of memoryIds) {
    logSuggestion(db, {
      action: "memory.change_suggested", actorType: "agent", actorName: agent, source: "mcp",
      targetLabel: memoryId === null ? text : String(memoryId), detail: { change: action, memoryId, text },
    });
  }
  return ids;
}

function quoted(text) {
  return `“${text}”`;
}

function itemOf(row, memory) {
  const titles = {
    remember: `${row.agent} suggests remembering something new`,
    reword: `${row.agent} suggests rewording a memory`,
    forget: `${row.agent} suggests forgetting a memory`,
  };
  const details = {
    remember: quoted(row.text),
    reword: `${quoted(memory?.text ?? "")} would read ${quoted(row.text)}; the old wording is kept as superseded history.`,
    forget: `${quoted(memory?.text ?? "")} would be forgotten, and its note would not give it again.`,
  };
  return { id: `${ITEM_PREFIX}${row.id}`, kind: "memory_change", title: titles[row.action], detail: details[row.action], source: row.agent };
}

// The open suggestions as inbox approvals; one about a memory that is gone
// or no longer active is settled as moot.
export function suggestionItems(db) {
  const rows = db.prepare("SELECT * FROM memory_suggestions WHERE settled IS NULL ORDER BY id LIMIT ?").all(MAX_ITEMS);
  const memories = new Map(memoriesById(db, rows.map((row) => row.memory_id).filter((id) => id !== null)).map((m) => [m.id, m]));
  const items = [];
  for (const row of rows) {
    const memory = row.memory_id === null ? null : memories.get(row.memory_id);
    if (row.memory_id !== null && memory?.status !== "active") {
      db.prepare("UPDATE memory_suggestions SET settled = 'moot', settled_at = ? WHERE id = ?").run(Date.now(), row.id);
      continue;
    }
    items.push(itemOf(row, memory));
  }
  return items;
}

// A new standalone memory in the new wording, with the old one's links; the
// old one superseded by it, which every rebuild of its note keeps.
function reword(db, memory, text, now) {
  return db.transaction(() => {
    const id = addMemory(db, { text, kind: memory.kind, sourceTitle: memory.sourceTitle, extractor: "mcp" }, now);
    db.prepare("INSERT OR IGNORE INTO memory_mentions (memory_id, entity_id) SELECT ?, entity_id FROM memory_mentions WHERE memory_id = ?").run(id, memory.id);
    db.prepare("UPDATE memories SET status = 'superseded', superseded_by = ?, updated_at = ? WHERE id = ?").run(id, now, memory.id);
    recordDecision(db, memory.id, "supersede", id, now);
    return id;
  })();
}

// The user's answer to one suggestion: "approve" applies it, anything else
// turns it down.
export function settleSuggestion(db, itemId, action, now = Date.now()) {
  const id = Number(itemId.slice(ITEM_PREFIX.length));
  const row = db.prepare("SELECT * FROM memory_suggestions WHERE id = ? AND settled IS NULL").get(id);
  if (!row) return;
  const approved = action === "approve";
  const [memory] = row.memory_id === null ? [null] : memoriesById(db, [row.memory_id]);
  const suggestedBy = { suggestedBy: row.agent };
  if (approved && row.action === "remember") {
    const added = addMemory(db, { text: row.text, kind: row.kind ?? "fact", sourceTitle: row.agent, extractor: "mcp" }, now);
    logSuggestion(db, { action: "memory.created", targetLabel: row.text, detail: { ...suggestedBy, memoryId: added } });
  } else if (approved && row.action === "reword" && memory?.status === "active") {
    const added = reword(db, memory, row.text, now);
    logSuggestion(db, { action: "memory.reworded", targetLabel: row.text, detail: { ...suggestedBy, memoryId: added, superseded: memory.id, was: memory.text } });
  } else if (approved && row.action === "forget" && memory?.status === "active") {
    forgetMemory(db, memory.id, now);
    logSuggestion(db, { action: "memory.forget", severity: "warning", targetLabel: memory.text, detail: { ...suggestedBy, memoryId: memory.id } });
  } else if (!approved) {
    logSuggestion(db, { action: "memory.suggestion_dismissed", targetLabel: row.text ?? memory?.text ?? "", detail: { ...suggestedBy, change: row.action } });
  }
  db.prepare("UPDATE memory_suggestions SET settled = ?, settled_at = ? WHERE id = ?").run(approved ? "approved" : "dismissed", now, id);
}
