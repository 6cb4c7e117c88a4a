// Whole-library operations: groups of near-duplicate memories, merging one
// group into the memory kept, and the export of every memory to a file.
import fs from "node:fs";
import path from "node:path";
import { Worker } from "node:worker_threads";
import { recordAudit } from "../account/audit_store.js";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE, FOLDER_MODE } from "../core/db.js";
import { errorText } from "../core/reply.js";
import { configuredEmbeddingModel } from "../models/config.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { recordDecision } from "./decisions.js";
import { embedMemories } from "./memory_vectors.js";
import { MEMORY_COLUMNS, memoriesById, memoryRecord } from "./store.js";

export const DEFAULT_THRESHOLD = 0.8;
export const EXPORTS_FOLDER = "exports";
const WORKER = new URL("./duplicates_worker.js", import.meta.url);
// A duplicate search embeds at most this many memories that still lack a
// vector; the answer counts the rest.
const EMBED_ON_SCAN = 2000;

function thresholdOf(value) {
  if (value === undefined || value === null) return DEFAULT_THRESHOLD;
  if (typeof value !== "number" || !(value > 0 && value <= 1)) throw new Error("threshold must be above 0 and at most 1");
  return value;
}

function duplicateGroups(dataDir, threshold, model) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(WORKER, { workerData: { dataDir, threshold, model } });
    worker.once("message", resolve);
    worker.once("error", reject);
    worker.once("exit", (code) => reject(new Error(`the duplicate search stopped (${code})`)));
  });
}

// With an embedding model, memories are compared by meaning; without one,
// or when it fails, by their words, and `by` says which.
async function findDuplicates(params, context) {
  const { db, dataDir } = context;
  const threshold = thresholdOf(params?.threshold);
  const embedder = await configuredEmbeddingModel(context);
  let embedError;
  if (embedder) {
    await embedMemories(db, embedder, { limit: EMBED_ON_SCAN }).catch((error) => (embedError = errorText(error)));
  }
  const model = embedder && embedError === undefined ? embedder.model : null;
  const { scanned, withoutEmbeddings, clusters } = await duplicateGroups(dataDir, threshold, model);
  const byId = new Map(memoriesById(db, clusters.flat()).map((m) => [m.id, m]));
  return {
    clusters: clusters.map((ids) => ids.map((id) => byId.get(id)).filter(Boolean)).filter((c) => c.length > 1),
    scanned,
    withoutEmbeddings,
    threshold,
    by: model ? "embeddings" : "words",
    ...(embedError === undefined ? {} : { embedError }),
  };
}

function wholeNumber(value, name) {
  if (!Number.isInteger(value)) throw new Error(`${name} must be a whole number`);
  return value;
}

function merge(params, { db }) {
  const keepId = wholeNumber(params?.keepId, "keepId");
  if (!Array.isArray(params?.discardIds)) throw new Error("discardIds must be a list");
  const discardIds = params.discardIds.map((id) => wholeNumber(id, "each discarded id"));
  if (discardIds.includes(keepId)) throw new Error("the kept memory cannot also be discarded");
  const exists = db.prepare("SELECT status FROM memories WHERE id = ?");
  for (const id of [keepId, ...discardIds]) if (!exists.get(id)) throw new Error(`memory ${id} not found`);
  const carry = db.prepare(
    "INSERT OR IGNORE INTO memory_mentions (memory_id, entity_id) SELECT ?, entity_id FROM memory_mentions WHERE memory_id = ?",
  );
  const supersede = db.prepare(
    "UPDATE memories SET status = 'superseded', superseded_by = ?, updated_at = ? WHERE id = ?",
  );
  const now = Date.now();
  db.transaction(() => {
    for (const id of discardIds) {
      carry.run(keepId, id);
      supersede.run(keepId, now, id);
      recordDecision(db, id, "supersede", keepId, now);
    }
  })();
  return { ok: true, keptId: keepId, merged: discardIds.length };
}

function exportTarget(out, context, now) {
  const name = `memories-${now}.json`;
  if (out === undefined || out === null) {
    const folder = path.join(context.dataDir, EXPORTS_FOLDER);
    fs.mkdirSync(folder, { recursive: true, mode: FOLDER_MODE });
    return path.join(folder, name);
  }
  const target = checkPathAllowed(out, context);
  return fs.statSync(target, { throwIfNoEntry: false })?.isDirectory() ? path.join(target, name) : target;
}

// The file holds every memory with its entities, so it is the user's alone
// wherever it is written; an existing file is never replaced.
function exportMemories(params, context) {
  const now = Date.now();
  const out = exportTarget(params?.out, context, now);
  const memories = context.db.prepare(`SELECT ${MEMORY_COLUMNS} FROM memories m ORDER BY m.id`).all().map(memoryRecord);
  const text = `${JSON.stringify({ exportedAt: now, count: memories.length, memories }, null, 2)}\n`;
  if (!writeFileAtomic(out, text, { exclusive: true, mode: FILE_MODE })) throw new Error(`${out} already exists`);
  recordAudit(context.db, { action: "memory.bulk_export", targetType: "memory", targetLabel: out, detail: { count: memories.length } }, now);
  return { ok: true, count: memories.length, out, files: [out] };
}

export const routes = {
  memories_find_duplicates: findDuplicates,
  memories_merge: merge,
  memories_export: exportMemories,
};
