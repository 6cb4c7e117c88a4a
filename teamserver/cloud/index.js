// The cloud copy of each user's memory: its status, its mode, and syncing.
import { refuse } from "../core/refusal.js";
import { oneOf, text } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { migrations } from "./migrations.js";
import { readSyncRequest, runSync } from "./sync.js";

const V = "verified";

async function stateOf(db, userId) {
  return (await db.get("SELECT mode, seq, last_sync_at FROM cloud_state WHERE user_id = ?", [userId])) ?? {
    mode: "cloud",
    seq: 0,
    last_sync_at: null,
  };
}

async function status({ session, query }, context) {
  const state = await stateOf(context.db, session.user.id);
  const counted = await context.db.get("SELECT COUNT(*) AS n FROM cloud_items WHERE user_id = ? AND deleted = 0", [session.user.id]);
  const deviceId = text(query, "deviceId", { optional: true, max: 200 });
  const device = deviceId
    ? await context.db.get("SELECT last_sync_at, choice, mode FROM devices WHERE user_id = ? AND device_id = ?", [session.user.id, deviceId])
    : null;
  const mode = device?.mode ?? "cloud";
  return {
    mode,
    authed: true,
    syncEnabled: mode === "cloud" && device?.choice !== "separate",
    lastSyncAt: device ? device.last_sync_at : state.last_sync_at,
    cloudCounts: { memories: Number(counted.n) },
    cursor: state.seq,
  };
}

// The mode of one of the user's computers.
async function setMode({ session, body }, context) {
  const mode = oneOf(body, "mode", ["cloud", "local"]);
  const deviceId = text(body, "deviceId", { max: 200 });
  const done = await context.db.run("UPDATE devices SET mode = ? WHERE user_id = ? AND device_id = ?", [mode, session.user.id, deviceId]);
  if (done.changes !== 1) refuse(404, "this computer is not registered");
  await recordAudit(context.db, { action: "system.mode_changed", actor: session.user, targetType: "device", detail: { mode } }, context.now());
  return { mode };
}

async function sync({ session, body }, context) {
  const request = readSyncRequest(body);
  const now = context.now();
  const result = await context.db.transaction(async (tx) => {
    const outcome = await runSync(tx, session.user.id, request, now);
    await recordAudit(tx, {
      action: "memory.synced", actor: session.user, targetType: "memory", source: "sync",
      detail: { pushed: outcome.accepted.length, pulled: outcome.pulled.length, conflicts: outcome.conflicts.length },
    }, now);
    for (const conflict of outcome.conflicts)
      await recordAudit(tx, {
        action: "memory.sync_conflict", actor: session.user, targetType: "memory", targetLabel: conflict.key, source: "sync",
        detail: { kept: conflict.kept },
      }, now);
    return outcome;
  });
  return result;
}

export const cloud = {
  migrations,
  routes: [
    { method: "GET", path: "/v1/cloud/status", auth: V, handler: status },
    { method: "PUT", path: "/v1/cloud/mode", auth: V, handler: setMode },
    { method: "POST", path: "/v1/cloud/sync", auth: V, handler: sync, limit: 16 * 1024 * 1024 },
  ],
};
