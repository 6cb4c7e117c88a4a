// The memory's mode ("cloud": kept in step with the team server's cloud
// copy; "local": nothing leaves this computer), its sync status, one sync at
// once, and the background sync that runs while signed in in cloud mode.
// The mode is this computer's own: it is saved here first, and the team
// server is told afterwards, whenever it can be reached.
import { getSetting, setSetting } from "../core/settings.js";
import { STORAGE_MODE_SETTING, storageMode } from "../core/storage_mode.js";
import { deviceId, registerDevice } from "./device.js";
import { keepsToItself, scopeOf, SEPARATE_TEXT, syncNow, syncState } from "./cloud_sync.js";
import { readSession } from "./session.js";
import { sessionRequest } from "./team_client.js";

// The mode each account's team server was last told, by account.
const TOLD_SETTING = "account.cloudModeTold";
export const BACKGROUND_SYNC_MS = 10 * 60 * 1000;

const modeOf = storageMode;

// Tells the signed-in team server this computer's mode when it does not
// know it yet. Answers whether it knows it now; a failure is left for the
// next turn.
export async function tellMode(context) {
  const session = await readSession(context);
  const scope = scopeOf(session);
  if (!scope) return false;
  const mode = modeOf(context.db);
  const told = getSetting(context.db, TOLD_SETTING) ?? {};
  if (told[scope] === mode) return true;
  try {
    const device = await registerDevice(context);
    await sessionRequest(context, "PUT", "/v1/cloud/mode", { body: { mode, deviceId: device } });
  } catch {
    return false;
  }
  setSetting(context.db, TOLD_SETTING, { ...(getSetting(context.db, TOLD_SETTING) ?? {}), [scope]: mode });
  return true;
}

// One background loop per database; a sync already running is not started twice.
const loops = new WeakMap();

function loopOf(context) {
  if (!loops.has(context.db)) loops.set(context.db, { running: null, timer: null });
  return loops.get(context.db);
}

// One turn of the background loop: a sync when signed in and in cloud mode.
// Answers whether one ran; its failure is kept in the status, as any sync's.
export async function syncIfDue(context) {
  const loop = loopOf(context);
  await tellMode(context);
  if (loop.running || modeOf(context.db) !== "cloud") return false;
  const session = await readSession(context);
  if (!session || keepsToItself(context.db, scopeOf(session))) return false;
  loop.running = syncNow(context)
    .catch(() => {})
    .finally(() => (loop.running = null));
  await loop.running;
  return true;
}

export function startBackgroundSync(context) {
  const loop = loopOf(context);
  if (loop.timer) return;
  loop.timer = setInterval(() => void syncIfDue(context), context.backgroundSyncMs ?? BACKGROUND_SYNC_MS);
  loop.timer.unref();
}

function localCount(db) {
  return db.prepare("SELECT COUNT(*) AS n FROM memories WHERE status = 'active'").get().n;
}

export const routes = {
  async "cloud/status"(_params, context) {
    startBackgroundSync(context);
    const { db } = context;
    const session = await readSession(context);
    const mode = modeOf(db);
    const scope = scopeOf(session);
    const state = syncState(db, scope);
    let cloudCounts = state.cloudCounts;
    if (session && mode === "cloud") {
      const remote = await sessionRequest(context, "GET", "/v1/cloud/status", { query: { deviceId: deviceId(context) } }).catch(() => null);
      if (remote) cloudCounts = remote.cloudCounts ?? cloudCounts;
    }
    return {
      mode,
      authed: Boolean(session),
      syncEnabled: mode === "cloud" && Boolean(session) && !keepsToItself(db, scope),
      lastSyncAt: state.lastSyncAt,
      lastError: state.lastError,
      cloudCounts,
      localCounts: { memories: localCount(db) },
      running: Boolean(loops.get(db)?.running),
    };
  },

  // Local mode holds from the moment it is chosen, whether or not the team
  // server can be reached to hear of it.
  async "cloud/mode"(params, context) {
    const mode = params?.mode;
    if (mode !== "cloud" && mode !== "local") return { ok: false, mode: modeOf(context.db), error: 'mode must be "cloud" or "local"' };
    setSetting(context.db, STORAGE_MODE_SETTING, mode);
    await tellMode(context);
    return { ok: true, mode };
  },

  async "cloud/sync"(_params, context) {
    startBackgroundSync(context);
    await tellMode(context);
    if (modeOf(context.db) === "local") return { ok: false, error: "The memory is kept on this computer only: switch to cloud mode to sync." };
    if (keepsToItself(context.db, scopeOf(await readSession(context)))) return { ok: false, error: SEPARATE_TEXT };
    try {
      return { ok: true, result: await syncNow(context) };
    } catch (error) {
      return { ok: false, error: error.message };
    }
  },
};
