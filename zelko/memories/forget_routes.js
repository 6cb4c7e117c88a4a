// Forgetting in two steps: a plan lists the memories and the source notes
// that a topic touches, and applying it removes or rewords exactly the
// entries it is given. A note is copied to the snapshots folder before it is
// rewritten.
import fs from "node:fs/promises";
import path from "node:path";
import { actorOf, recordAudit } from "../account/audit_store.js";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE, FOLDER_MODE } from "../core/db.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { MEMORY_COLUMNS, entityKey, memoryRecord, underArgs, underClause } from "./store.js";

export const PLAN_LIMIT = 500;
export const SNAPSHOTS_FOLDER = "snapshots";

function text(value, name) {
  if (typeof value !== "string" || value.trim() === "") throw new Error(`${name} required`);
  return value;
}

function modeOf(value) {
  if (value !== "forget" && value !== "update") throw new Error('mode must be "forget" or "update"');
  return value;
}

function mentions(line, topic) {
  return line.toLowerCase().includes(topic.toLowerCase());
}

function matchingMemories(db, topic, root) {
  const args = [topic.toLowerCase(), entityKey(topic)];
  let where = "";
  if (root) {
    where = `AND ${underClause("m.source_path")}`;
    args.push(...underArgs(root));
  }
  return db.prepare(
    `SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.status = 'active' AND (instr(lower(m.text), ?) > 0
       OR m.id IN (SELECT x.memory_id FROM memory_mentions x JOIN memory_entities e ON e.id = x.entity_id
                   WHERE e.key = ?)) ${where}
     ORDER BY m.id LIMIT ?`,
  ).all(...args, PLAN_LIMIT).map(memoryRecord);
}

async function noteLines(file, topic) {
  const body = await fs.readFile(file, "utf8");
  return body.split("\n").flatMap((line, i) => (mentions(line, topic) ? [{ line: i + 1, text: line }] : []));
}

async function forgetPlan(params, context) {
  const topic = text(params?.topic, "topic");
  const mode = modeOf(params?.mode);
  const replacement = typeof params?.replacement === "string" ? params.replacement : null;
  const root = typeof params?.root === "string" ? checkPathAllowed(params.root, context) : null;
  const found = matchingMemories(context.db, topic, root);
  const memories = found.map((memory) => ({
    ...memory,
    action: mode === "update" ? "update" : "delete",
    ...(mode === "update" && replacement !== null ? { newFact: replacement } : {}),
  }));
  const files = [];
  if (params?.includeFiles === true) {
    const notes = [...new Set(found.map((m) => m.sourcePath).filter((p) => path.isAbsolute(p)))];
    for (const note of notes) {
      let lines;
      try {
        lines = await noteLines(checkPathAllowed(note, context), topic);
      } catch {
        continue;
      }
      if (lines.length === 0) continue;
      const title = found.find((m) => m.sourcePath === note)?.sourceTitle ?? path.basename(note);
      files.push({
        path: note, title, lines, occurrences: lines.length,
        action: mode === "update" ? "replace" : "remove",
        ...(mode === "update" && replacement !== null ? { replacement } : {}),
      });
    }
  }
  return { topic, mode, memories, files, count: memories.length };
}

function memoryId(entry) {
  const id = typeof entry === "object" && entry !== null ? entry.id : entry;
  if (!Number.isInteger(id)) throw new Error("each memory to change needs a whole-number id");
  return id;
}

// Removes (or, with a replacement, rewords) the lines that mention the topic.
async function rewriteNote(entry, topic, mode, context, now) {
  const file = checkPathAllowed(entry?.path, context);
  const before = await fs.readFile(file, "utf8");
  const replacement = typeof entry.replacement === "string" ? entry.replacement : null;
  const lines = before.split("\n");
  const after = mode === "update" && replacement !== null
    ? lines.map((line) => (mentions(line, topic) ? replacement : line))
    : lines.filter((line) => !mentions(line, topic));
  const changed = after.join("\n");
  if (changed === before) return null;
  const snapshots = path.join(context.dataDir, SNAPSHOTS_FOLDER);
  await fs.mkdir(snapshots, { recursive: true, mode: FOLDER_MODE });
  const snapshot = path.join(snapshots, `${now}-${path.basename(file)}`);
  await fs.copyFile(file, snapshot);
  await fs.chmod(snapshot, FILE_MODE);
  writeFileAtomic(file, changed);
  return snapshot;
}

async function forgetApply(params, context, now = Date.now()) {
  const topic = text(params?.topic, "topic");
  const mode = modeOf(params?.mode);
  if (!Array.isArray(params?.memories) || !Array.isArray(params?.files)) throw new Error("memories and files must be lists");
  const { db } = context;
  const remove = db.prepare("DELETE FROM memories WHERE id = ?");
  const reword = db.prepare("UPDATE memories SET text = ?, updated_at = ? WHERE id = ?");
  let deleted = 0;
  let updated = 0;
  db.transaction(() => {
    for (const entry of params.memories) {
      const id = memoryId(entry);
      const newFact = typeof entry?.newFact === "string" ? entry.newFact : null;
      const wantsUpdate = entry?.action === "update" || (entry?.action === undefined && mode === "update");
      if (wantsUpdate && newFact !== null && newFact.trim() !== "") updated += reword.run(newFact, now, id).changes;
      else if (!wantsUpdate) deleted += remove.run(id).changes;
    }
  })();
  const snapshots = [];
  for (const entry of params.files) {
    const snapshot = await rewriteNote(entry, topic, mode, context, now);
    if (snapshot) snapshots.push(snapshot);
  }
  if (deleted > 0 || (mode === "forget" && snapshots.length > 0)) {
    recordAudit(db, {
      action: "memory.forget", targetType: "memory", targetLabel: topic, ...actorOf(context),
      detail: { memories: deleted, files: snapshots.length },
    }, now);
  }
  return {
    applied: true,
    deleted: deleted > 0,
    updated: updated > 0,
    deletedCount: deleted,
    updatedCount: updated,
    filesChanged: snapshots.length,
    snapshots,
  };
}

export const routes = {
  forget_plan: forgetPlan,
  forget_apply: (params, context) => forgetApply(params, context),
};
