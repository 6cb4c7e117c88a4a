// The Murmio dictation app: its transcripts folder on this computer, read
// into notes and memories. Connecting turns automatic reading on and
// disconnecting turns it off; both are the user's own acts.
import path from "node:path";
import { itemCount, itemReader, memoryCount } from "./items.js";
import { readNow, scanProgress, startScan, switchOff } from "./scans.js";
import { addStats, changeConnector, readConnector } from "./state.js";
import { folderTooBroad, homeOf, readTranscripts, transcriptFiles } from "./transcripts.js";

export const NAME = "murmio";
const FOLDER = "Murmio";

export function defaultTranscriptsFolder(context) {
  return path.join(homeOf(context), "Murmio", "Transcripts");
}

function transcriptsFolder(context) {
  return readConnector(context.db, NAME).settings.transcriptsPath ?? defaultTranscriptsFolder(context);
}

async function readMurmio(context, { limit = null, force = false, progress = () => {} } = {}) {
  const folder = transcriptsFolder(context);
  const files = await transcriptFiles(context, folder, { fresh: true });
  if (files === null) return { ok: false, error: "not_found" };
  const reader = await itemReader(context, NAME, FOLDER);
  const counts = await readTranscripts(reader, { source: NAME, folder, files, limit, force, progress });
  addStats(context.db, NAME, { memoriesInserted: counts.memoriesInserted });
  return { ok: true, read: counts.read, memoriesInserted: counts.memoriesInserted, triage: {} };
}

export const routes = {
  async murmio_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    const files = await transcriptFiles(context, transcriptsFolder(context));
    return {
      connected: state.connected,
      available: files !== null,
      noteCount: files?.length ?? 0,
      processedCount: itemCount(db, NAME),
      lastSyncAt: state.lastSyncAt,
      stats: state.stats,
      memoryCount: memoryCount(db, NAME),
      ...scanProgress(context, NAME),
    };
  },

  async murmio_detect(_params, context) {
    const files = await transcriptFiles(context, transcriptsFolder(context));
    return { found: files !== null, noteCount: files?.length ?? 0 };
  },

  async murmio_connect(params, context) {
    const { db } = context;
    const given = typeof params.transcriptsPath === "string" && params.transcriptsPath !== "" ? params.transcriptsPath : null;
    if (given !== null && !path.isAbsolute(given)) return { ok: false, error: "invalid_folder" };
    if (given !== null && folderTooBroad(context, given)) return { ok: false, error: "folder_too_broad" };
    const folder = given ?? transcriptsFolder(context);
    if ((await transcriptFiles(context, folder, { fresh: true })) === null) return { ok: false, error: given ? "folder_not_found" : "not_found" };
    const { settings } = readConnector(db, NAME);
    changeConnector(db, NAME, { connected: true, auto: true, settings: given ? { ...settings, transcriptsPath: given } : settings });
    const scanStarted = startScan(context, NAME, (progress) => readMurmio(context, { progress })) !== null;
    return { ok: true, scanStarted };
  },

  murmio_disconnect: (_params, context) => switchOff(context, NAME),

  murmio_sync(params, context) {
    const limit = Number.isInteger(params.limit) ? params.limit : null;
    return readNow(context, NAME, (progress) => readMurmio(context, { limit, force: params.reextract === true, progress }));
  },
};

export const reader = { name: NAME, cadenceDays: 1, read: (context, progress) => readMurmio(context, { progress }) };
