// Hiding and showing notes: the rule in ignore.json, the notes in our index
// and the memories drawn from them, together.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { folderEntries } from "./files.js";
import { editIgnoreStore, readIgnoreStore } from "./ignore_file.js";
import {
  countMemoriesUnder, memoriesBySource, queueForBuilding, removeMemoriesUnder,
} from "../memories/store.js";
import { buildQueued } from "../memories/build_runner.js";
import { projectFolderVerdict } from "./ignore_verdict.js";
import { collectNotePaths } from "./note_walk.js";
import { isSkippedFolder, MAX_DEPTH } from "./note_rules.js";
import { indexRoot, normalRoot, removeIndexedPath } from "./store.js";
import { errorText } from "../core/reply.js";
import { recordAudit } from "../account/audit_store.js";

function absolute(value, name) {
  if (typeof value !== "string" || !path.isAbsolute(value)) throw new Error(`${name} must be an absolute path`);
  return value;
}

function kindOf(value) {
  return typeof value === "string" ? value : "file";
}

// The notes the path stands for: itself when it is a note, else the notes
// the walk finds under it.
function notesAt(target, dataDir) {
  let stat;
  try {
    stat = fs.statSync(target);
  } catch {
    return [];
  }
  if (stat.isFile()) return [target];
  return collectNotePaths(target, { dataDir });
}

async function ignoreCascade(params, { db }) {
  const target = absolute(params.path, "path");
  const kind = kindOf(params.kind);
  const removeMemories = params.removeMemories !== false;
  const answer = { ok: true, kind, path: target, removedMemories: false, memoriesRemoved: 0, indexRemoved: 0 };
  await editIgnoreStore((store) => {
    const list = kind === "file" ? store.files : store.folders;
    if (!list.includes(target)) list.push(target);
  });
  try {
    answer.indexRemoved = removeIndexedPath(db, target);
  } catch (error) {
    answer.ok = false;
    answer.indexError = errorText(error);
  }
  if (removeMemories) {
    try {
      answer.memoriesRemoved = removeMemoriesUnder(db, target);
      answer.removedMemories = true;
      recordAudit(db, { action: "memory.source_ignored", targetType: kind, targetLabel: target, detail: { memories: answer.memoriesRemoved } });
    } catch (error) {
      answer.ok = false;
      answer.memError = errorText(error);
    }
  }
  answer.ignore = readIgnoreStore();
  return answer;
}

function indexedRootsHolding(db, target) {
  return db
    .prepare("SELECT root FROM indexed_roots")
    .all()
    .map((row) => row.root)
    .filter((root) => target === root || target.startsWith(`${root}/`));
}

// The notes of the shown path indexed again and queued for memories: the
// heavy half of un-hiding, which runs in a worker thread.
function reprocess(params, { db, dataDir, progress }) {
  const target = params.path;
  const roots = params.root === undefined || params.root === null
    ? indexedRootsHolding(db, target)
    : [normalRoot(params.root)];
  for (const root of roots) indexRoot(db, root, { dataDir, progress, reuse: false });
  const notes = notesAt(target, dataDir);
  return { reindexed: roots.length === 0 ? 0 : notes.length, requeued: queueForBuilding(db, notes) };
}

export const jobs = { reprocess };

// The rule is removed here, on the request loop: the lock of ignore.json is
// taken only on this thread.
async function unignoreReprocess(params, context) {
  const target = absolute(params.path, "path");
  const kind = kindOf(params.kind);
  await editIgnoreStore((store) => {
    for (const name of ["folders", "files", "aiSuggested"]) store[name] = store[name].filter((e) => e !== target);
  });
  const job = { path: target, root: params.root };
  const { reindexed, requeued } = context.workers
    ? await context.workers.run(import.meta.url, "reprocess", job)
    : reprocess(job, context);
  const buildKicked = requeued > 0 && buildQueued(context, target);
  return { ok: true, kind, path: target, reindexed, requeued, buildKicked, ignore: readIgnoreStore() };
}

// Folders under the root that the walk would pass over as software rather
// than notes (a kit, a project, only boilerplate), not hidden by a rule yet.
function ignoreSuggest(params) {
  const root = normalRoot(params.root);
  const home = os.homedir();
  const store = readIgnoreStore();
  const taken = new Set([...store.folders, ...store.files]);
  const suggested = [];
  const visit = (folder, depth) => {
    const entries = folderEntries(folder);
    for (const entry of entries) {
      const full = path.join(folder, entry.name);
      if (!entry.isDirectory() || isSkippedFolder(full, entry.name, home) || taken.has(full)) continue;
      if (projectFolderVerdict(full, entry.name.toLowerCase())) {
        suggested.push({ path: full, kind: "folder", reason: "software rather than notes" });
      } else if (depth < MAX_DEPTH) {
        visit(full, depth + 1);
      }
    }
  };
  visit(root, 0);
  return { suggested, ignore: store };
}

function sourceStates(params, { db }) {
  const folder = absolute(params.folder, "folder");
  return { folder, states: memoriesBySource(db, path.resolve(folder)) };
}

function ignoreMemoryCount(params, { db, dataDir }) {
  const target = absolute(params.path, "path");
  const kind = kindOf(params.kind);
  return { kind, path: target, memories: countMemoriesUnder(db, target), files: notesAt(target, dataDir).length };
}

export const routes = {
  ignore_cascade: ignoreCascade,
  unignore_reprocess: unignoreReprocess,
  ignore_suggest: ignoreSuggest,
  source_states: sourceStates,
  ignore_memory_count: ignoreMemoryCount,
};
