// The Notion connector: the pages shared with the user's Notion integration,
// read through Notion's API into notes and memories. The integration token
// lives only in the models key store. "Connected" is the user's switch for
// automatic reading: only connecting turns it on and only disconnecting
// turns it off; reads and the hourly check never touch it.
import { readKey, saveKey } from "../models/keys.js";
import { itemCount, itemReader, memoryCount } from "./items.js";
import { checkToken, NotionError, pageText, pageTitle, sharedPages } from "./notion_api.js";
import { readNow, scanProgress, startScan, switchOff } from "./scans.js";
import { addStats, changeConnector, readConnector } from "./state.js";

export const NAME = "notion";
export const TOKEN_ACCOUNT = "notion-integration-token";
const FOLDER = "Notion";
export const CHECK_MS = 60 * 60 * 1000;

async function savedToken(context) {
  return (await readKey(context, TOKEN_ACCOUNT))?.key ?? null;
}

async function readNotion(context, { limit = null, force = false, progress = () => {} } = {}) {
  const { db } = context;
  const token = await savedToken(context);
  if (!token) return { ok: false, error: "not_connected" };
  const reader = await itemReader(context, NAME, FOLDER);
  const counts = { read: 0, unchanged: 0, memoriesInserted: 0 };
  const edited = { ...(readConnector(db, NAME).settings.edited ?? {}) };
  try {
    const pages = await sharedPages(db, token);
    const chosen = Number.isInteger(limit) && limit >= 0 ? pages.slice(0, limit) : pages;
    for (const [index, page] of chosen.entries()) {
      progress(index, chosen.length);
      // A page Notion says was not edited since it was read is not fetched again.
      if (!force && edited[page.id] === page.last_edited_time && reader.known(page.id)) {
        counts.unchanged += 1;
        continue;
      }
      const body = await pageText(db, token, page.id);
      const kept = await reader.keep({ key: page.id, title: pageTitle(page), date: page.last_edited_time ?? null,
        body: body || pageTitle(page), source: `notion:${page.id}` }, { force });
      edited[page.id] = page.last_edited_time;
      if (kept.unchanged) counts.unchanged += 1;
      else {
        counts.read += 1;
        counts.memoriesInserted += kept.memories;
      }
    }
    progress(chosen.length, chosen.length);
    // Only pages still shared are remembered.
    const stillShared = Object.fromEntries(pages.filter((page) => page.id in edited).map((page) => [page.id, edited[page.id]]));
    const { settings } = readConnector(db, NAME);
    changeConnector(db, NAME, { settings: { ...settings, edited: stillShared, pageCount: pages.length } });
  } catch (error) {
    if (!(error instanceof NotionError)) throw error;
    return { ok: false, error: error.code };
  }
  addStats(db, NAME, { memoriesInserted: counts.memoriesInserted });
  return { ok: true, ...counts, triage: {} };
}

export const routes = {
  async notion_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    return {
      connected: state.connected,
      available: (await savedToken(context)) !== null,
      pageCount: state.settings.pageCount ?? 0,
      processedCount: itemCount(db, NAME),
      lastSyncAt: state.lastSyncAt,
      stats: state.stats,
      memoryCount: memoryCount(db, NAME),
      ...scanProgress(context, NAME),
      lastError: state.lastError,
    };
  },

  async notion_detect(_params, context) {
    const found = (await savedToken(context)) !== null;
    return { found, pageCount: found ? readConnector(context.db, NAME).settings.pageCount ?? 0 : 0 };
  },

  // A token given here is checked with Notion before it is kept.
  async notion_connect(params, context) {
    const { db } = context;
    const given = typeof params.token === "string" ? params.token.trim() : "";
    if (given !== "") {
      try {
        await checkToken(db, given);
      } catch (error) {
        if (!(error instanceof NotionError)) throw error;
        return { ok: false, error: error.code };
      }
      try {
        await saveKey(context, TOKEN_ACCOUNT, given);
      } catch {
        return { ok: false, error: "secure_storage_failed" };
      }
    } else if ((await savedToken(context)) === null) return { ok: false, error: "token_required" };
    changeConnector(db, NAME, { connected: true, auto: true, lastAutoAt: Date.now(), lastError: null });
    const scanStarted = startScan(context, NAME, (progress) => readNotion(context, { progress })) !== null;
    return { ok: true, scanStarted };
  },

  notion_disconnect: (_params, context) => switchOff(context, NAME),

  notion_sync(params, context) {
    const limit = Number.isInteger(params.limit) ? params.limit : null;
    return readNow(context, NAME, (progress) => readNotion(context, { limit, force: params.reextract === true, progress }));
  },
};

export const reader = { name: NAME, everyMs: CHECK_MS, read: (context, progress) => readNotion(context, { progress }) };
