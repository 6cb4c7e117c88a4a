// This computer as the team server knows it: a random id made once, its
// name and its platform, registered before the cloud copy or the device list
// is used.
import { randomUUID } from "node:crypto";
import os from "node:os";
import { getSetting, setSetting } from "../core/settings.js";
import { sessionRequest } from "./team_client.js";

const DEVICE_SETTING = "account.deviceId";

export function deviceId(context) {
  let id = getSetting(context.db, DEVICE_SETTING);
  if (typeof id !== "string" || id === "") {
    id = randomUUID();
    setSetting(context.db, DEVICE_SETTING, id);
  }
  return id;
}

function platform() {
  if (process.platform === "darwin") return "macos";
  if (process.platform === "win32") return "windows";
  return "linux";
}

export async function registerDevice(context) {
  const id = deviceId(context);
  await sessionRequest(context, "POST", "/v1/devices", {
    body: { deviceId: id, label: (context.deviceLabel ?? os.hostname()).slice(0, 200) || "computer", platform: platform() },
  });
  return id;
}
