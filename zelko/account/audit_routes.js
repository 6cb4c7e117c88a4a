// The audit log's routes: read by filter, count, export, and hand the
// entries not yet handed over to the signed-in team server.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { FILE_MODE, FOLDER_MODE } from "../core/db.js";
import { EXPORTS_FOLDER } from "../memories/library_routes.js";
import { checkPathAllowed } from "../notes/path_scope.js";
import { auditStats, exportContent, queryAudit, readFilter, recordAudit, entryOf } from "./audit_store.js";
import { registerDevice } from "./device.js";
import { readSession } from "./session.js";
import { isLocalOnly, localOnlyText } from "../core/storage_mode.js";
import { NotSignedIn, sessionRequest, TeamServerError } from "./team_client.js";

const MAX_EXPORT = 10_000;
const SYNC_BATCH = 500;

// The place the user chose in the save dialog (which has asked before
// replacing a file), else a new file in the data folder's exports.
function exportFile(out, filename, context) {
  if (typeof out === "string" && out !== "") {
    const target = checkPathAllowed(out, context);
    const there = fs.lstatSync(target, { throwIfNoEntry: false });
    if (there && !there.isFile()) throw new Error(`${path.basename(target)} is not a file. Choose another name.`);
    return { target, exclusive: false };
  }
  const folder = path.join(context.dataDir, EXPORTS_FOLDER);
  fs.mkdirSync(folder, { recursive: true, mode: FOLDER_MODE });
  return { target: path.join(folder, filename), exclusive: true };
}

export const routes = {
  audit_list: (params, context) => queryAudit(context.db, readFilter(params)),

  audit_stats: (_params, context) => auditStats(context.db),

  audit_export(params, context) {
    const format = params?.format ?? "csv";
    if (format !== "csv" && format !== "json") return { ok: false, error: 'format must be "csv" or "json"' };
    const { out, ...filterParams } = params ?? {};
    const filter = readFilter({ ...filterParams, limit: params?.limit ?? MAX_EXPORT });
    const { events } = queryAudit(context.db, filter);
    const now = (context.now ?? Date.now)();
    const { content, mime, filename } = exportContent(events, format, now);
    const { target, exclusive } = exportFile(out, filename, context);
    if (!writeFileAtomic(target, content, { exclusive, mode: FILE_MODE }))
      return { ok: false, error: `${target} already exists. Choose another name.` };
    recordAudit(context.db, { action: "system.log_exported", targetType: "audit_log", targetLabel: target, detail: { format, count: events.length } }, now);
    return { ok: true, path: target, mime, filename: path.basename(target), count: events.length };
  },

  async team_audit_sync(_params, context) {
    const { db } = context;
    if (isLocalOnly(db)) throw new TeamServerError(localOnlyText("hand the audit log to the team server"));
    if (!(await readSession(context))) throw new NotSignedIn();
    const deviceId = await registerDevice(context);
    let stored = 0;
    let skipped = 0;
    for (;;) {
      const rows = db.prepare("SELECT * FROM audit_events WHERE synced_at IS NULL ORDER BY id LIMIT ?").all(SYNC_BATCH);
      if (rows.length === 0) break;
      const answer = await sessionRequest(context, "POST", "/v1/audit/events", { body: { deviceId, events: rows.map(entryOf) } });
      stored += answer.stored ?? 0;
      skipped += answer.skipped ?? 0;
      const mark = db.prepare("UPDATE audit_events SET synced_at = ? WHERE id = ?");
      const now = Date.now();
      db.transaction(() => rows.forEach((row) => mark.run(now, row.id)))();
    }
    return { ok: true, stored, skipped };
  },
};
