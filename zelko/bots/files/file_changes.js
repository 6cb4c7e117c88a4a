// The file edits of runs: each file a run writes is recorded once per run,
// with its text before the run's first change and after its last, so the
// user can see the change as hunks and put the file back. A file that was
// changed again since (by hand or by another run) is never overwritten.
import { structuredPatch } from "diff";
import { folderFileText, removeFolderFile, writeFolderFile } from "./folder_files.js";

// How many diff lines one answer carries per file.
export const MAX_DIFF_LINES = 2000;

// Records what `write` does to `rel`; `write` changes the file and answers
// the path it wrote (relative to the folder).
export function recordedWrite(db, { botId, runId, folder }, rel, write, now = Date.now()) {
  const before = folderFileText(folder, rel);
  const written = write();
  const after = folderFileText(folder, written);
  const why = before.why ?? after.why ?? null;
  db.prepare(
    `INSERT INTO bot_file_changes (bot_id, run_id, folder, path, before, after, why, changed_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?)
     ON CONFLICT(run_id, path) DO UPDATE SET after = excluded.after,
       why = coalesce(bot_file_changes.why, excluded.why), undone = 0, kept = 0, changed_at = excluded.changed_at`,
  ).run(botId, runId, folder, written, why ? null : before.text, why ? null : after.text, why, now);
  return written;
}

function opOf(row) {
  if (row.before === null) return "created";
  if (row.after === null) return "deleted";
  return "modified";
}

// "ok" while the file is as the run left it; otherwise how it moved on.
function stateOf(row) {
  let now;
  try {
    now = folderFileText(row.folder, row.path);
  } catch {
    return "gone";
  }
  if (row.after === null) return now.text === null && !now.why ? "ok" : "back";
  if (now.text === null && !now.why) return "gone";
  return now.text === row.after ? "ok" : "changed";
}

// Hunks of the diff library as the page reads them, at most MAX_DIFF_LINES
// lines in all, with the counts of added and removed lines of the whole diff.
export function shownHunks(hunks) {
  let left = MAX_DIFF_LINES;
  let added = 0;
  let removed = 0;
  const shown = [];
  for (const hunk of hunks) {
    const lines = hunk.lines
      .filter((line) => !line.startsWith("\\"))
      .map((line) => ({ t: line[0], s: line.slice(1) }));
    added += lines.filter((line) => line.t === "+").length;
    removed += lines.filter((line) => line.t === "-").length;
    if (left > 0) shown.push({ old_start: hunk.oldStart, new_start: hunk.newStart, lines: lines.slice(0, left) });
    left -= lines.length;
  }
  return { hunks: shown, added, removed, truncated: left < 0 };
}

function hunksOf(row) {
  return shownHunks(structuredPatch("a", "b", row.before ?? "", row.after ?? "", "", "", { context: 3 }).hunks);
}

function rowsOfRun(db, runId) {
  return db.prepare("SELECT * FROM bot_file_changes WHERE run_id = ? ORDER BY id").all(String(runId ?? ""));
}

function fileEntry(row, withHunks) {
  const { hunks, added, removed, truncated } = hunksOf(row);
  const entry = { path: row.path, op: opOf(row), added, removed, state: stateOf(row), undone: row.undone === 1 };
  return withHunks ? { ...entry, hunks, truncated } : entry;
}

// The file record of one run, as the ship data and bots_changes show it.
export function fileRecord(db, runId, { withHunks = false } = {}) {
  const rows = rowsOfRun(db, runId);
  return {
    run_id: runId,
    files: rows.filter((row) => !row.why).map((row) => fileEntry(row, withHunks)),
    other: rows.filter((row) => row.why).map((row) => ({ path: row.path, why: row.why })),
  };
}

// Runs of the bot whose edits wait for the user to keep or undo them.
export function runsWithEdits(db, botId, { exceptFolders = [] } = {}) {
  const rows = db
    .prepare(
      "SELECT run_id, folder, min(id) AS first FROM bot_file_changes WHERE bot_id = ? AND kept = 0 AND undone = 0 " +
        "GROUP BY run_id, folder ORDER BY first",
    )
    .all(botId);
  return [...new Set(rows.filter((row) => !exceptFolders.includes(row.folder)).map((row) => row.run_id))];
}

// Another thread of the same bot wrote in the same folder while this run worked.
function sharedFolder(db, runId) {
  const run = db.prepare("SELECT * FROM bot_runs WHERE id = ?").get(runId);
  if (!run?.started_at) return false;
  const end = run.ended_at ?? Date.now();
  return (
    db
      .prepare(
        `SELECT 1 FROM bot_file_changes o JOIN bot_runs r ON r.id = o.run_id
         WHERE o.bot_id = ? AND r.thread <> ? AND o.changed_at BETWEEN ? AND ?
           AND o.folder IN (SELECT folder FROM bot_file_changes WHERE run_id = ?) LIMIT 1`,
      )
      .get(run.bot_id, run.thread, run.started_at, end, runId) !== undefined
  );
}

export function bots_changes(params, { db }) {
  return { ...fileRecord(db, params.run_id, { withHunks: true }), shared: sharedFolder(db, params.run_id) };
}

export function bots_changes_keep(params, { db }) {
  const { changes } = db
    .prepare("UPDATE bot_file_changes SET kept = 1 WHERE run_id = ? AND undone = 0")
    .run(String(params.run_id ?? ""));
  return { ok: true, kept: changes };
}

// Puts the named files back as they were before the run. Either every named
// file can go back, or nothing is touched and the conflicts are listed.
export function bots_changes_undo(params, { db }) {
  const wanted = Array.isArray(params.paths) ? new Set(params.paths.filter((p) => typeof p === "string")) : null;
  const rows = rowsOfRun(db, params.run_id).filter(
    (row) => !row.why && row.undone === 0 && (!wanted || wanted.has(row.path)),
  );
  if (rows.length === 0) throw new Error("nothing_to_undo");
  const conflicts = rows
    .map((row) => ({ path: row.path, state: stateOf(row) }))
    .filter((entry) => entry.state !== "ok");
  if (conflicts.length) return { ok: false, undone: [], conflicts };
  const mark = db.prepare("UPDATE bot_file_changes SET undone = 1 WHERE id = ?");
  for (const row of rows) {
    if (row.before === null) removeFolderFile(row.folder, row.path);
    else writeFolderFile(row.folder, row.path, row.before);
    mark.run(row.id);
  }
  return { ok: true, undone: rows.map((row) => row.path), conflicts: [] };
}
