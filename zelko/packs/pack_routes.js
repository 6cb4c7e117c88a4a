// The pack library: the shipped packs with what the user took of each, the
// fork picks that unlock memories, memories added to the user's memory and
// the pack's file installed as a note.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { addMemory } from "../memories/store.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { LIBRARY_PACKS, libraryPack } from "./catalogue.js";

function progressOf(db, pack) {
  const added = new Set(db.prepare("SELECT memory_id FROM pack_memories WHERE pack_id = ?").pluck().all(pack.id));
  const chosen = new Map(
    db.prepare("SELECT fork_id, option_id FROM pack_forks WHERE pack_id = ?").raw().all(pack.id),
  );
  const installed = new Map(
    db.prepare("SELECT file_id, installed_path FROM pack_files WHERE pack_id = ?").raw().all(pack.id),
  );
  return { added, chosen, installed };
}

// A memory tied to a fork option is held back until that option is picked.
function unlocked(memory, chosen) {
  return typeof memory.fork !== "string" || [...chosen.values()].includes(memory.fork);
}

// What every answer tells of a pack, in list entries and records alike.
function packHeading(pack) {
  const { id, name, attribution, description, niches } = pack;
  return { id, name, attribution, description, niches };
}

export function packRecord(db, pack) {
  const { added, chosen, installed } = progressOf(db, pack);
  return {
    ...packHeading(pack),
    forks: pack.forks.map((fork) => ({
      id: fork.id,
      question: fork.question,
      options: fork.options.map(({ id, label }) => ({ id, label })),
      chosen: chosen.get(fork.id) ?? null,
    })),
    memories: pack.memories.map((memory) => ({
      id: memory.id,
      kind: memory.kind,
      fact: memory.fact,
      entities: memory.entities,
      file: memory.file ?? null,
      fork: memory.fork ?? null,
      added: added.has(memory.id),
      locked: !unlocked(memory, chosen),
    })),
    files: pack.files.map((file) => ({ id: file.id, title: file.title, installedPath: installed.get(file.id) ?? null })),
  };
}

function listEntry(db, pack) {
  const record = packRecord(db, pack);
  const open = record.memories.filter((memory) => !memory.locked);
  return {
    ...packHeading(pack),
    state: { totalAvailable: open.length, added: open.filter((memory) => memory.added).length },
    counts: { memories: pack.memories.length, files: pack.files.length },
  };
}

// Packs not started yet whose niches the user's memories mention.
function recommended(db, entries) {
  const mentions = db.prepare(
    "SELECT 1 FROM memories WHERE status = 'active' AND source_path IS NOT NULL AND instr(lower(text), ?) > 0 LIMIT 1",
  );
  return entries
    .filter((entry) => entry.state.added === 0 && entry.niches.some((niche) => mentions.get(niche.toLowerCase())))
    .map((entry) => entry.id);
}

function memoryIdsOf(params) {
  if (!Array.isArray(params?.memoryIds) || params.memoryIds.some((id) => typeof id !== "string"))
    throw new Error("memoryIds must be a list of texts");
  return params.memoryIds;
}

function addPackMemories(params, { db }) {
  const pack = libraryPack(params?.id);
  const wanted = new Set(memoryIdsOf(params));
  const record = packRecord(db, pack);
  const recordAdded = db.prepare(
    "INSERT INTO pack_memories (pack_id, memory_id, memory_row, added_at) VALUES (?, ?, ?, ?)",
  );
  const now = Date.now();
  let added = 0;
  db.transaction(() => {
    for (const memory of record.memories) {
      if (!wanted.has(memory.id) || memory.locked || memory.added) continue;
      const row = addMemory(db, {
        text: memory.fact,
        kind: memory.kind,
        sourceTitle: pack.name,
        entities: memory.entities.map((name) => ({ name, type: "topic" })),
        extractor: "pack",
      }, now);
      recordAdded.run(pack.id, memory.id, row, now);
      added += 1;
    }
  })();
  return { added, pack: packRecord(db, pack) };
}

function answerFork(params, { db }) {
  const pack = libraryPack(params?.id);
  const fork = pack.forks.find((candidate) => candidate.id === params?.forkId);
  if (!fork) throw new Error("This pack has no such question.");
  const option = fork.options.find((candidate) => candidate.id === params?.optionId);
  if (!option) throw new Error("That answer is not one of the question's options.");
  const now = Date.now();
  db.transaction(() => {
    const earlier = db.prepare("SELECT stance_memory FROM pack_forks WHERE pack_id = ? AND fork_id = ?").get(pack.id, fork.id);
    const kept = earlier?.stance_memory ?? null;
    const live = kept !== null && db.prepare("SELECT 1 FROM memories WHERE id = ? AND status = 'active'").get(kept);
    // One stance memory per question: a changed pick rewords it in place, so
    // contradicting stances never pile up and the memory keeps its id.
    let stanceMemory = live ? kept : null;
    if (option.stance && (live || params.remember === true)) {
      if (live) db.prepare("UPDATE memories SET text = ?, updated_at = ? WHERE id = ? AND text != ?").run(option.stance, now, kept, option.stance);
      else stanceMemory = addMemory(db, { text: option.stance, kind: "preference", sourceTitle: "Library stance", confidence: 0.9, extractor: "pack" }, now);
    }
    db.prepare(
      `INSERT INTO pack_forks (pack_id, fork_id, option_id, chosen_at, stance_memory) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT(pack_id, fork_id) DO UPDATE SET option_id = excluded.option_id, chosen_at = excluded.chosen_at,
         stance_memory = excluded.stance_memory`,
    ).run(pack.id, fork.id, option.id, now, stanceMemory);
  })();
  return { chosen: option.id, pack: packRecord(db, pack) };
}

// The file goes in as a new note; a note of that name is never overwritten.
function installFile(params, context) {
  const pack = libraryPack(params?.id);
  const file = pack.files.find((candidate) => candidate.id === params?.fileId);
  if (!file) throw new Error("This pack has no such file.");
  const folder = checkPathAllowed(params?.folder, context);
  // The default folder for playbooks does not exist until the first one goes
  // in; inside the path scope it is made then.
  const there = fs.statSync(folder, { throwIfNoEntry: false });
  if (!there) fs.mkdirSync(folder, { recursive: true });
  else if (!there.isDirectory()) throw new Error(`${path.basename(folder)} is a file, not a folder. Choose a folder.`);
  const target = path.join(folder, file.fileName);
  if (!writeFileAtomic(target, file.content, { exclusive: true }))
    throw new Error(`A note named ${file.fileName} is already in that folder.`);
  context.db
    .prepare(
      `INSERT INTO pack_files (pack_id, file_id, installed_path, installed_at) VALUES (?, ?, ?, ?)
       ON CONFLICT(pack_id, file_id) DO UPDATE SET installed_path = excluded.installed_path, installed_at = excluded.installed_at`,
    )
    .run(pack.id, file.id, target, Date.now());
  return { ok: true, path: target, pack: packRecord(context.db, pack) };
}

export const routes = {
  packs_list: (_params, { db }) => {
    const packs = LIBRARY_PACKS.map((pack) => listEntry(db, pack));
    return { packs, recommended: recommended(db, packs) };
  },
  pack_get: (params, { db }) => ({ pack: packRecord(db, libraryPack(params?.id)) }),
  pack_answer_fork: answerFork,
  pack_add_memories: addPackMemories,
  pack_install_file: installFile,
};
