// The user's computers, and each one's answer to whether it shares one set
// of memories with the others ("unified") or keeps its own ("separate").
import { refuse } from "../core/refusal.js";
import { text, oneOf } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";

const V = "verified";
const ACTIVE_DAYS = 30;
const PLATFORMS = ["macos", "windows", "linux"];

async function register({ session, body }, context) {
  const deviceId = text(body, "deviceId", { max: 200 });
  const label = text(body, "label", { max: 200 });
  const platform = oneOf(body, "platform", PLATFORMS);
  const now = context.now();
  await context.db.run(
    `INSERT INTO devices (user_id, device_id, label, platform, created_at, last_seen_at) VALUES (?, ?, ?, ?, ?, ?)
     ON CONFLICT (user_id, device_id) DO UPDATE SET label = excluded.label, platform = excluded.platform, last_seen_at = excluded.last_seen_at`,
    [session.user.id, deviceId, label, platform, now, now],
  );
  return { deviceId };
}

async function status({ session, query }, context) {
  const deviceId = text(query, "deviceId", { max: 200 });
  const rows = await context.db.all("SELECT * FROM devices WHERE user_id = ? ORDER BY created_at, device_id", [session.user.id]);
  const activeSince = context.now() - ACTIVE_DAYS * 86_400_000;
  const devices = rows.map((row) => ({
    id: row.device_id,
    label: row.label,
    platform: row.platform,
    isThisDevice: row.device_id === deviceId,
    active: row.last_seen_at >= activeSince,
    choice: row.choice,
    lastSyncAt: row.last_sync_at,
  }));
  const self = devices.find((device) => device.isThisDevice);
  if (!self) refuse(404, "this computer is not registered");
  const others = devices.filter((device) => !device.isThisDevice && device.active);
  const othersNotSyncing = others.filter((device) => device.choice !== "unified").map((device) => device.label);
  let reason = null;
  if (!self.choice && others.length > 0) reason = "new_device";
  else if (self.choice === "unified" && othersNotSyncing.length > 0 && others.some((device) => device.choice === "unified"))
    reason = "reach_anywhere";
  return {
    shouldPrompt: reason !== null,
    ...(reason ? { reason } : {}),
    choice: self.choice,
    otherActiveCount: others.length,
    devices,
    othersNotSyncing,
  };
}

async function setChoice(context, session, deviceId, choice) {
  const done = await context.db.run("UPDATE devices SET choice = ? WHERE user_id = ? AND device_id = ?", [choice, session.user.id, deviceId]);
  if (done.changes !== 1) refuse(404, "this computer is not registered");
  await recordAudit(context.db, { action: "system.device_choice", actor: session.user, targetType: "device", detail: { choice } }, context.now());
}

async function choose({ session, params, body }, context) {
  const choice = oneOf(body, "choice", ["unified", "separate"]);
  await setChoice(context, session, params.deviceId, choice);
  return { choice };
}

async function reset({ session, params }, context) {
  await setChoice(context, session, params.deviceId, null);
  return {};
}

export const devices = {
  migrations: [],
  routes: [
    { method: "POST", path: "/v1/devices", auth: V, handler: register },
    { method: "GET", path: "/v1/devices/status", auth: V, handler: status },
    { method: "PUT", path: "/v1/devices/:deviceId/choice", auth: V, handler: choose },
    { method: "DELETE", path: "/v1/devices/:deviceId/choice", auth: V, handler: reset },
  ],
};
