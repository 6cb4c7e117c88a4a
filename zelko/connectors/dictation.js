// The other dictation apps, Wispr Flow and Willow Voice: each keeps its
// history in a folder on this computer. One switch for automatic imports
// and one cadence serve both.
import path from "node:path";
import { DAY_MS } from "./auto_read.js";
import { itemCount, itemReader, memoryCount } from "./items.js";
import { runningScan, startScan } from "./scans.js";
import { changeConnector, readConnector, setCadence } from "./state.js";
import { homeOf, readTranscripts, transcriptFiles } from "./transcripts.js";

export const NAME = "dictation";
const FOLDER = "Dictation";
const CADENCE_DAYS = 1;

export const SOURCES = {
  wisprflow: { label: "Wispr Flow", folder: [".config", "Wispr Flow", "history"] },
  willow: { label: "Willow Voice", folder: [".config", "Willow Voice", "history"] },
};

function sourceFolder(context, id) {
  return path.join(homeOf(context), ...SOURCES[id].folder);
}

async function detect(context, { fresh = false } = {}) {
  const found = {};
  for (const [id, { label }] of Object.entries(SOURCES)) {
    const files = await transcriptFiles(context, sourceFolder(context, id), { fresh });
    found[id] = { label, found: files !== null, noteCount: files?.length ?? 0, files };
  }
  return found;
}

async function importSources(context, ids, { limit = null, force = false, progress = () => {} } = {}) {
  const found = await detect(context, { fresh: true });
  const reader = await itemReader(context, NAME, FOLDER);
  const total = { read: 0, memoriesInserted: 0 };
  const perSource = {};
  for (const id of ids) {
    if (!found[id].found) continue;
    const counts = await readTranscripts(reader, {
      source: id, folder: sourceFolder(context, id), files: found[id].files, limit, force, progress,
    });
    total.read += counts.read;
    total.memoriesInserted += counts.memoriesInserted;
    perSource[id] = { memoriesInserted: counts.memoriesInserted };
  }
  const { stats } = readConnector(context.db, NAME);
  for (const [id, counts] of Object.entries(perSource))
    stats[id] = { ...stats[id], memoriesInserted: (stats[id]?.memoriesInserted ?? 0) + counts.memoriesInserted };
  changeConnector(context.db, NAME, { stats });
  return { ok: true, ...total, triage: {} };
}

export const routes = {
  async dictation_detect(_params, context) {
    const found = await detect(context);
    return Object.fromEntries(Object.entries(found).map(([id, { label, found: there, noteCount }]) =>
      [id, { label, found: there, noteCount }]));
  },

  async dictation_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    const found = await detect(context);
    const cadenceDays = state.cadenceDays ?? CADENCE_DAYS;
    const sources = {};
    for (const [id, { label, found: there, noteCount }] of Object.entries(found)) {
      const stats = state.stats[id] ?? { memoriesInserted: 0 };
      sources[id] = { label, found: there, noteCount, processedCount: itemCount(db, NAME, `${id} `),
        memoryCount: memoryCount(db, NAME, `${id} `), stats };
    }
    const scan = runningScan(context, NAME);
    return {
      auto: state.auto,
      cadenceDays,
      lastSyncAt: state.lastSyncAt,
      nextDueAt: state.auto && state.connected ? (state.lastAutoAt ?? Date.now()) + cadenceDays * DAY_MS : null,
      sources,
      syncing: scan !== null,
    };
  },

  dictation_set_auto(params, { db }) {
    const auto = params.enabled !== false;
    const state = changeConnector(db, NAME, { auto, connected: auto || readConnector(db, NAME).connected });
    return { ok: true, auto: state.auto };
  },

  dictation_set_cadence(params, { db }) {
    return setCadence(db, NAME, params.days, CADENCE_DAYS);
  },

  async dictation_import(params, context) {
    if (!Object.hasOwn(SOURCES, params.source)) return { ok: false, error: "unknown_source" };
    const found = await detect(context);
    if (!found[params.source].found) return { ok: false, error: "not_found" };
    const limit = Number.isInteger(params.limit) ? params.limit : null;
    const work = (progress) => importSources(context, [params.source], { limit, force: params.force === true, progress });
    const result = await startScan(context, NAME, work);
    if (result?.ok) changeConnector(context.db, NAME, { connected: true });
    return result ?? { ok: false, error: "already_syncing" };
  },
};

export const reader = {
  name: NAME,
  cadenceDays: CADENCE_DAYS,
  read: (context, progress) => importSources(context, Object.keys(SOURCES), { progress }),
};
