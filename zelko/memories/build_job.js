// One memory build, run inside the build worker: find the notes in scope,
// queue the new and changed ones, then read and extract them one by one,
// obeying the control word between notes.
import fs from "node:fs";
import { agentChoice } from "../agents/background_agents.js";
import { isPassingFailure } from "../models/http.js";
import { isWithin } from "../notes/note_rules.js";
import { noteRoots, walkFolders } from "../notes/note_walk.js";
import { memoryFilesFolder } from "../notes/path_scope.js";
import { configuredChat, modelExtractor } from "./model_extractor.js";
import { readNoteSource } from "./note_source.js";
import { readAhead } from "./read_ahead.js";
import { basicTable } from "./text_measure.js";
import { readScope } from "./scope_choice.js";
import { PLAIN_RULES, plainMemories } from "./plain_extractor.js";
import { getSetting, setSetting } from "../core/settings.js";
import { loopWaiting, writeInTurns } from "../core/write_turns.js";
import { memoryWriter, removeMemoriesUnder, underArgs, underClause } from "./store.js";
import { boilerplateFinder, dropCommonStatements } from "./common_statements.js";

export const MAX_BUILD_NOTES = 100_000;
export const CONTROL = { run: 0, pause: 1, cancel: 2 };
const PLAIN_RULES_KEY = "plain_memory_rules";
// A batch of plain extractions is written in one transaction, kept short so
// that the server's own writes never wait long for the worker; it ends
// early once the request loop wants to write.
const BATCH_MS = 40;
const REPORT_MS = 100;
const ENGINE_FAILURES = 3;

// The folders a build root stands for: the scope folders for the home folder
// (and for no root), else the root itself when it lies in one of them. A
// folder outside the memory locations never feeds the memory.
export function buildFolders(root, dataDir, home) {
  const scope = noteRoots(home, { dataDir, home });
  if (root === null || root === undefined || root === home) return scope;
  return scope.some((folder) => isWithin(root, folder)) ? [root] : [];
}

// The one walk of the notes that the build may read: ignore.json and the
// notes' skip rules decide.
export function notesInScope(folders) {
  return walkFolders(folders, { limit: MAX_BUILD_NOTES });
}

export function sourcesUnder(db, folders, where = "1") {
  return folders.flatMap((folder) =>
    db.prepare(`SELECT * FROM memory_sources WHERE ${underClause("path")} AND ${where} ORDER BY path`)
      .all(...underArgs(folder)));
}

// Queues the new and changed notes (all of them with `force`) and forgets
// the notes that are gone or hidden now. Answers the number pending.
// `fresh` receives the notes that appeared since an earlier scan.
// `whole` tells a scan of every memory location: the notes the plain
// extractor read under older rules are queued again then, once.
export function scanSources(db, folders, { force = false, now = Date.now(), fresh = null, whole = false } = {}) {
  if (whole && getSetting(db, PLAIN_RULES_KEY) !== PLAIN_RULES) {
    db.transaction(() => {
      db.prepare(
        `UPDATE memory_sources SET state = 'pending', queued_at = ? WHERE state = 'done'
           AND path IN (SELECT source_path FROM memories WHERE extractor = 'plain')`,
      ).run(now);
      setSetting(db, PLAIN_RULES_KEY, PLAIN_RULES);
    })();
  }
  const notes = notesInScope(folders);
  const known = new Map(sourcesUnder(db, folders).map((row) => [row.path, row]));
  const scannedBefore = known.size > 0;
  const queue = db.prepare(
    "INSERT INTO memory_sources (path, state, queued_at) VALUES (?, 'pending', ?) " +
      "ON CONFLICT(path) DO UPDATE SET state = 'pending', error = NULL, transient = 0, queued_at = excluded.queued_at",
  );
  writeInTurns(db, notes, (file) => {
    const row = known.get(file);
    known.delete(file);
    if (!row && scannedBefore) fresh?.push(file);
    if (row && !force && row.state !== "pending") {
      let stat;
      try {
        stat = fs.statSync(file);
      } catch {
        return;
      }
      if (stat.size === row.size && stat.mtimeMs === row.mtime) return;
      if (row.state === "failed" && row.built_at !== null && stat.mtimeMs <= row.built_at) return;
    }
    queue.run(file, now);
  });
  writeInTurns(db, [...known.keys()], (gone) => removeMemoriesUnder(db, gone));
  return sourcesUnder(db, folders, "state = 'pending'").length;
}

// Notes that no folder of the scope holds any more lose their memories: a
// build that ran while a folder left the scope may have written some. The
// folders count as listed, so a drive that is out now keeps its memories.
export function dropOutside(db, dataDir) {
  const { confirmed, folders } = readScope(dataDir);
  if (!confirmed || folders.length === 0) return;
  const kept = [...folders, memoryFilesFolder(dataDir)];
  const inside = (file) => kept.some((folder) => isWithin(file, folder));
  const notes = db.prepare(
    "SELECT path FROM memory_sources UNION SELECT DISTINCT source_path FROM memories WHERE source_path IS NOT NULL",
  ).pluck().all();
  writeInTurns(db, notes.filter((note) => !inside(note)), (note) => removeMemoriesUnder(db, note));
}

export function pendingUnder(db, folders) {
  const count = db.prepare(`SELECT count(*) AS n FROM memory_sources WHERE state = 'pending' AND ${underClause("path")}`);
  return folders.reduce((sum, folder) => sum + count.get(...underArgs(folder)).n, 0);
}

export function requeueFailed(db, folders, transientOnly) {
  const where = transientOnly ? "state = 'failed' AND transient = 1" : "state = 'failed'";
  const rows = sourcesUnder(db, folders, where);
  const queue = db.prepare("UPDATE memory_sources SET state = 'pending', error = NULL, transient = 0 WHERE path = ?");
  db.transaction(() => rows.forEach((row) => queue.run(row.path)))();
  return rows.length;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The extractor of this build: the configured model, given the Memory
// keeper's rules, else the plain one, which cannot follow rules.
export async function chooseExtractor(context) {
  const model = await configuredChat(context);
  const { rules } = agentChoice(context.dataDir, "keeper");
  return model
    ? { name: model.provider, extract: modelExtractor(model, rules), rulesUnused: false }
    : { name: "plain", extract: plainMemories, rulesUnused: rules.length > 0 };
}

// Reads and extracts the pending notes under the folders, each once though
// two of the folders hold it. `report` receives the build's state as it
// goes. Answers how the build ended.
export async function buildPending(db, folders, options) {
  const boilerplate = boilerplateFinder(db);
  const result = await readPending(db, folders, boilerplate, options);
  // Boilerplate shows only across notes: what the notes read before it was
  // found gave goes once they are read.
  if (result.done > 0) result.added = Math.max(0, result.added - dropCommonStatements(db, boilerplate.found));
  return result;
}

async function readPending(db, folders, boilerplate, { extractor, control, report, now = Date.now }) {
  const paths = [...new Set(sourcesUnder(db, folders, "state = 'pending'").map((row) => row.path))];
  const writer = memoryWriter(db, { boilerplate, batch: true });
  const state = { phase: "running", done: 0, total: paths.length, added: 0, currentFile: null };
  let open = false;
  let batchStart = 0;
  let lastReport = 0;
  let failuresInRow = 0;
  const commit = () => {
    if (!open) return;
    writer.flush();
    db.exec("COMMIT");
    open = false;
  };
  // The write lock is taken as the batch begins: a batch that read first
  // would fail on a stale read once the server wrote in between.
  const begin = () => {
    if (open) return;
    db.exec("BEGIN IMMEDIATE");
    open = true;
    batchStart = now();
  };
  const tell = (force = false) => {
    if (!force && now() - lastReport < REPORT_MS) return;
    lastReport = now();
    report({ ...state });
  };
  tell(true);
  // The plain extractor's notes are read and drawn on other threads, ahead
  // of this one, which writes.
  const ahead = extractor.extract === plainMemories && paths.length > 1 ? readAhead(paths) : null;
  // The writer compares wordings by the character table: made while the
  // readers start, not inside the first batch.
  basicTable();
  try {
    for (const file of paths) {
      if (Atomics.load(control, 0) !== CONTROL.run) {
        commit();
        if (Atomics.load(control, 0) === CONTROL.pause) report({ ...state, phase: "paused" });
        while (Atomics.load(control, 0) === CONTROL.pause) await sleep(25);
        if (Atomics.load(control, 0) === CONTROL.cancel) return { ended: "cancelled", ...state };
        tell(true);
      }
      state.currentFile = file;
      if (ahead && !ahead.ready()) commit();
      const read = ahead ? await ahead.next() : { note: readNoteSource(file) };
      const { note } = read;
      if (note === null) {
        begin();
        removeMemoriesUnder(db, file);
        state.done += 1;
        continue;
      }
      let memories;
      try {
        if (read.error !== undefined) throw new Error(read.error);
        const result = read.memories ?? extractor.extract(note);
        if (result instanceof Promise) {
          commit();
          tell(true);
        }
        memories = await result;
        failuresInRow = 0;
      } catch (error) {
        const text = error instanceof Error ? error.message : String(error);
        const transient = isPassingFailure(error);
        begin();
        writer.fail(file, text, transient, now());
        state.done += 1;
        failuresInRow = transient ? failuresInRow + 1 : 0;
        if (failuresInRow >= ENGINE_FAILURES) return { ended: "engine", error: text, ...state };
        continue;
      }
      begin();
      state.added += writer.write(note, memories, extractor.name, now());
      state.done += 1;
      if (now() - batchStart >= BATCH_MS || loopWaiting(db)) commit();
      tell();
    }
  } finally {
    commit();
    await ahead?.close();
  }
  state.currentFile = null;
  return { ended: "done", ...state };
}
