// The facts the diagnostics page reads: this server's own state, where it
// looks for programs, the recent failed runs, where the data lives and
// whether Tavro's cloud answers; and the saving of the support report the
// page writes from them. Nothing here calls a model.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { readSession } from "../account/session.js";
import { teamRequest, TeamServerError } from "../account/team_client.js";
import { homeDir } from "../agents/home.js";
import { writeFileAtomic } from "../core/atomic_file.js";
import { DATABASE_FILE } from "../core/db.js";
import { parsed } from "./json.js";
import { botsFolder } from "./store.js";

const FAILURES = 10;
const REPORTS_FOLDER = "diagnostics";
const MAX_REPORT_CHARS = 1_000_000;
const FIXES = {
  retry: "Send the message again.",
  settings: "Check the model under Settings, AI and models.",
  signin: "Sign in to the AI app again.",
};

function recentFailures(db) {
  return db
    .prepare(
      `SELECT r.ended_at, b.name AS bot, m.data FROM bot_runs r JOIN bots b ON b.id = r.bot_id
         LEFT JOIN bot_messages m ON m.id = r.reply_message_id
        WHERE r.status = 'error' ORDER BY r.ended_at DESC LIMIT ?`,
    )
    .all(FAILURES)
    .map((row) => {
      const error = parsed(row.data ?? "{}").error ?? {};
      return {
        at: row.ended_at,
        bot: row.bot,
        ai: typeof error.ai === "string" ? error.ai : null,
        words: typeof error.message === "string" ? error.message : "The run failed.",
        fix: FIXES[error.action] ?? "",
        code: typeof error.code === "string" ? error.code : "run_failed",
      };
    });
}

function dataFacts(dataDir) {
  const dbFile = path.join(dataDir, DATABASE_FILE);
  let bytes = null;
  try {
    bytes = fs.statSync(dbFile).size;
  } catch {
    // Not made yet.
  }
  return { data_folder: dataDir, bots_folder: botsFolder(dataDir), db_file: dbFile, db_found: bytes !== null, db_bytes: bytes };
}

export function bots_diagnostics(_params, { db, dataDir, env = process.env }) {
  const shell = env.SHELL ? path.basename(env.SHELL) : null;
  return {
    zelko: {
      ok: true,
      node: process.version,
      uptime_s: Math.round(process.uptime()),
      memory_mb: Math.round(process.memoryUsage().rss / 1_048_576),
      platform: process.platform,
      os_release: os.release(),
      arch: process.arch,
    },
    // Programs are found on the PATH this server was started with; no login shell is read.
    path: { state: "done", source: "environment", shell, ms: null, added: [] },
    failures: recentFailures(db),
    data: dataFacts(dataDir),
    home: env.HOME || homeDir(),
  };
}

// Whether the signed-in session is still good with the team server, and how quickly it answered.
export async function bots_diagnostics_cloud(_params, context) {
  const session = await readSession(context);
  if (!session) return { state: "signed_out" };
  const started = Date.now();
  try {
    await teamRequest(context, session.baseUrl, "GET", "/v1/auth/session", { token: session.token });
    return { state: "ok", ms: Date.now() - started };
  } catch (error) {
    if (!(error instanceof TeamServerError) || error.unreachable) return { state: "unreachable" };
    if (error.status === 401 || error.status === 403) return { state: "rejected" };
    return { state: "error", status: error.status };
  }
}

export function bots_diagnostics_save(params, { dataDir }) {
  if (typeof params.text !== "string" || params.text.trim() === "") throw new Error("There is no report to save.");
  if (params.text.length > MAX_REPORT_CHARS) throw new Error("The report is too long to save.");
  const stamp = new Date().toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
  const file = path.join(dataDir, REPORTS_FOLDER, `tavro-diagnostics-${stamp}.txt`);
  writeFileAtomic(file, params.text, { mode: 0o600, makeFolder: true });
  return { file };
}

export const routes = { bots_diagnostics, bots_diagnostics_cloud, bots_diagnostics_save };
