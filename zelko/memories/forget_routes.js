// Forgetting in two steps: a plan lists the memories and the note lines that
// a topic touches, and applying it removes or rewords exactly the entries the
// user reviewed and ticked. A note is copied to the snapshots folder before
// it is rewritten, and only notes the memory was built from are rewritten.
import { randomUUID } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { actorOf, recordAudit } from "../account/audit_store.js";
import { FILE_MODE, FOLDER_MODE } from "../core/db.js";
import { isWithin } from "../notes/note_rules.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { buildFolders } from "./build_job.js";
import { forgetMemory, rewordMemory } from "./decisions.js";
import { topicMatcher, topicWords } from "./forget_words.js";
import { MEMORY_COLUMNS, entityKey, memoryRecord, underArgs, underClause } from "./store.js";

export const PLAN_LIMIT = 500;
export const SNAPSHOTS_FOLDER = "snapshots";
export const SNAPSHOT_DAYS = 30;
const MAX_NOTE_BYTES = 8 * 1024 * 1024;

function text(value, name) {
  if (typeof value !== "string" || value.trim() === "") throw new Error(`${name} required`);
  return value;
}

function modeOf(value) {
  if (value !== "forget" && value !== "update") throw new Error('mode must be "forget" or "update"');
  return value;
}

// The index finds the candidates by whole words; the word rule then keeps
// those it also accepts, so plan and note lines follow one rule.
function matchingMemories(db, topic, root) {
  const list = topicWords(topic);
  const mentions = topicMatcher(list);
  const match = list.map((w) => `"${w.replaceAll('"', "")}"`).join(" OR ");
  const args = [];
  let where = "";
  if (root) {
    where = `AND ${underClause("m.source_path")}`;
    args.push(...underArgs(root));
  }
  const byWords = match === "" ? [] : db.prepare(
    `SELECT ${MEMORY_COLUMNS} FROM memories_fts JOIN memories m ON m.id = memories_fts.rowid
     WHERE memories_fts MATCH ? AND m.status = 'active' ${where} ORDER BY m.id LIMIT ?`,
  ).all(match, ...args, PLAN_LIMIT).filter((row) => mentions(row.text));
  const byEntity = db.prepare(
    `SELECT ${MEMORY_COLUMNS} FROM memories m WHERE m.status = 'active' AND m.id IN (
       SELECT x.memory_id FROM memory_mentions x JOIN memory_entities e ON e.id = x.entity_id WHERE e.key = ?)
       ${where} ORDER BY m.id LIMIT ?`,
  ).all(entityKey(topic), ...args, PLAN_LIMIT);
  const rows = new Map([...byWords, ...byEntity].map((row) => [row.id, row]));
  return [...rows.values()].sort((a, b) => a.id - b.id).slice(0, PLAN_LIMIT).map(memoryRecord);
}

// A note the memory was built from, inside the memory locations; anything
// else (a dot file of the home folder, a note outside the scope) is refused.
// Answers the note's path and the real paths of the locations.
function memorySource(file, context) {
  const allowed = checkPathAllowed(file, context);
  const folders = buildFolders(null, context.dataDir, os.homedir());
  const known = context.db.prepare("SELECT 1 FROM memory_sources WHERE path = ?").get(allowed);
  if (!known || !folders.some((folder) => isWithin(allowed, folder)))
    throw new Error(`${allowed} is not a note your memories come from`);
  return { file: allowed, real: folders.map((folder) => fs.realpathSync(folder)) };
}

// Opens the note once, refusing a link, and checks that the opened file lies
// in the locations by its real path; everything after goes through that
// descriptor, so a link swapped in after the check leads nowhere.
function openNote({ file, real }) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW);
  } catch (error) {
    if (error.code === "ELOOP") throw new Error(`${file} is a link, which is never rewritten`);
    throw error;
  }
  const stat = fs.fstatSync(fd);
  const opened = fs.readlinkSync(`/proc/self/fd/${fd}`);
  if (!stat.isFile() || !real.some((folder) => isWithin(opened, folder)) || stat.size > MAX_NOTE_BYTES) {
    fs.closeSync(fd);
    throw new Error(`${file} is not a note that can be rewritten`);
  }
  const bytes = Buffer.alloc(stat.size);
  const read = fs.readSync(fd, bytes, 0, stat.size, 0);
  return { fd, stat, bytes: bytes.subarray(0, read) };
}

function planLines(body, mentions) {
  return body.split("\n").flatMap((line, i) => (mentions(line) ? [{ line: i + 1, text: line }] : []));
}

async function forgetPlan(params, context) {
  const topic = text(params?.topic, "topic");
  const mode = modeOf(params?.mode);
  const replacement = typeof params?.replacement === "string" ? params.replacement : null;
  const root = typeof params?.root === "string" ? checkPathAllowed(params.root, context) : null;
  const found = matchingMemories(context.db, topic, root);
  const words = topicWords(topic);
  const mentions = topicMatcher(words);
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
        const { fd, bytes } = openNote(memorySource(note, context));
        fs.closeSync(fd);
        lines = planLines(bytes.toString("utf8"), mentions);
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
  return { topic, mode, words, memories, files, count: memories.length };
}

function memoryId(entry) {
  const id = typeof entry === "object" && entry !== null ? entry.id : entry;
  if (!Number.isInteger(id)) throw new Error("each memory to change needs a whole-number id");
  return id;
}

// The reviewed lines of one note entry: [{ line, text }].
function reviewedLines(entry) {
  if (!Array.isArray(entry?.lines) || entry.lines.length === 0)
    throw new Error("each note to change needs the lines the plan listed");
  return entry.lines.map((l) => {
    if (!Number.isInteger(l?.line) || l.line < 1 || typeof l.text !== "string")
      throw new Error("each listed line needs its number and text");
    return l;
  });
}

export function snapshotName(file, now) {
  return `${now}-${randomUUID().slice(0, 8)}-${path.basename(file)}`;
}

// Snapshots older than the kept days go, so the folder does not grow for ever.
export function pruneSnapshots(folder, now) {
  const limit = now - SNAPSHOT_DAYS * 24 * 60 * 60 * 1000;
  for (const name of fs.readdirSync(folder)) {
    const stamp = Number(/^(\d+)-/.exec(name)?.[1]);
    if (Number.isFinite(stamp) && stamp < limit) fs.rmSync(path.join(folder, name), { force: true });
  }
}

// Removes (or, with a replacement, rewords) the reviewed lines that still
// read as they did; answers the snapshot made, or null when nothing changed.
function rewriteNote(entry, mode, context, now) {
  const source = memorySource(entry?.path, context);
  const { file } = source;
  const wanted = reviewedLines(entry);
  const replacement = mode === "update" && typeof entry.replacement === "string" ? entry.replacement : null;
  const { fd, stat, bytes } = openNote(source);
  try {
    const lines = bytes.toString("utf8").split("\n");
    const chosen = new Set(wanted.filter((l) => lines[l.line - 1] === l.text).map((l) => l.line - 1));
    if (chosen.size === 0) return null;
    const after = replacement !== null
      ? lines.map((line, i) => (chosen.has(i) ? replacement : line))
      : lines.filter((_, i) => !chosen.has(i));
    const snapshots = path.join(context.dataDir, SNAPSHOTS_FOLDER);
    fs.mkdirSync(snapshots, { recursive: true, mode: FOLDER_MODE });
    pruneSnapshots(snapshots, now);
    const snapshot = path.join(snapshots, snapshotName(file, now));
    fs.writeFileSync(snapshot, bytes, { flag: "wx", mode: FILE_MODE });
    const temp = path.join(path.dirname(file), `.${path.basename(file)}.${randomUUID()}.tmp`);
    const out = fs.openSync(temp, "wx", 0o600);
    try {
      fs.fchmodSync(out, stat.mode & 0o7777);
      fs.writeSync(out, after.join("\n"));
      fs.fsyncSync(out);
    } finally {
      fs.closeSync(out);
    }
    const current = fs.lstatSync(file);
    if (current.ino !== stat.ino || current.dev !== stat.dev || current.mtimeMs !== stat.mtimeMs) {
      fs.rmSync(temp, { force: true });
      throw new Error(`${file} changed while it was being rewritten; nothing was changed`);
    }
    fs.renameSync(temp, file);
    return snapshot;
  } finally {
    fs.closeSync(fd);
  }
}

async function forgetApply(params, context, now = Date.now()) {
  const topic = text(params?.topic, "topic");
  const mode = modeOf(params?.mode);
  if (!Array.isArray(params?.memories) || !Array.isArray(params?.files)) throw new Error("memories and files must be lists");
  const { db } = context;
  // Every note entry is checked before anything changes.
  for (const entry of params.files) {
    memorySource(entry?.path, context);
    reviewedLines(entry);
  }
  let deleted = 0;
  let updated = 0;
  db.transaction(() => {
    for (const entry of params.memories) {
      const id = memoryId(entry);
      const newFact = typeof entry?.newFact === "string" ? entry.newFact.trim() : null;
      const wantsUpdate = entry?.action === "update" || (entry?.action === undefined && mode === "update");
      if (wantsUpdate && newFact) updated += rewordMemory(db, id, newFact, now);
      else if (!wantsUpdate) deleted += forgetMemory(db, id, now);
    }
  })();
  const snapshots = [];
  for (const entry of params.files) {
    const snapshot = rewriteNote(entry, mode, context, now);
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
