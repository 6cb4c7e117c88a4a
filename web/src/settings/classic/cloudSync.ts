// Where the memory is stored (the cloud, kept in sync, or only this machine)
// and the question about the user's other computers, read and changed the
// same way by the classic settings and the privacy page; each draws it with
// its own words.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api/apiObject";
import { isNumber, isObject, quietly } from "./answers";
import { useSequence } from "./useSequence";

export type StorageMode = "cloud" | "local";

export type CloudStatus = {
  mode?: unknown;
  authed?: unknown;
  syncEnabled?: unknown;
  lastSyncAt?: unknown;
  lastError?: unknown;
  cloudCounts?: unknown;
  localCounts?: unknown;
  baseUrl?: unknown;
  unavailable?: unknown;
};

export type DevicesStatus = { otherActiveCount?: unknown; choice?: unknown; unavailable?: unknown };


/** A memory count as the status gives it: a number, or an object holding memories or total. */
export function countOf(value: unknown): number | null {
  if (isNumber(value)) return value;
  if (!isObject(value)) return null;
  if (isNumber(value.memories)) return value.memories;
  if (isNumber(value.total)) return value.total;
  return null;
}

/** A sync time as short month, day, hour and minute; the value as it came when it is no date. */
export function formatSyncTime(value: unknown): string {
  if (value === null || value === undefined || value === "") return "";
  try {
    return new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" })
      .format(new Date(value as string | number));
  } catch {
    return String(value);
  }
}

export const modeOf = (status: CloudStatus | null): StorageMode => (status?.mode === "local" ? "local" : "cloud");

export type SyncState = "local" | "on" | "paused" | "signin";

export function syncState(status: CloudStatus | null): SyncState {
  if (modeOf(status) === "local") return "local";
  if (status?.authed === true) return status.syncEnabled === true ? "on" : "paused";
  return "signin";
}

/** The other-computers card shows only when another computer is active and a choice was made. */
export function devicesChoice(devices: DevicesStatus | null): string | null {
  if (!devices || !isNumber(devices.otherActiveCount) || devices.otherActiveCount <= 0) return null;
  return typeof devices.choice === "string" && devices.choice !== "" ? devices.choice : null;
}

export const SWITCHED_LOCAL = "Switched to Local-only. Your brain now stays on this device.";
export const SWITCHED_CLOUD = "Switched to Cloud. Your brain will sync so it is reachable from anywhere.";
export const SWITCH_FAILED = "Could not change the storage mode. Try again.";
export const SYNCED = "Sync complete.";
export const SYNC_FAILED = "Sync could not run right now. Try again.";

const usableDevices = (answer: unknown): DevicesStatus | null =>
  isObject(answer) && !answer.unavailable ? (answer as DevicesStatus) : null;

const failureText = (answer: unknown, fallback: string): string =>
  isObject(answer) && typeof answer.error === "string" && answer.error !== "" ? answer.error : fallback;

export function useCloudSync() {
  const [status, setStatus] = useState<CloudStatus | null>(null);
  const [loading, setLoading] = useState(true);
  const [unavailable, setUnavailable] = useState(false);
  const [switching, setSwitching] = useState(false);
  const [syncing, setSyncing] = useState(false);
  const [reopening, setReopening] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [devices, setDevices] = useState<DevicesStatus | null>(null);
  const { shown, begin } = useSequence();
  const running = useRef({ switching: false, syncing: false });

  const load = useCallback(async () => {
    const current = begin();
    setLoading(true);
    const answer = await quietly(() => api.cloudSyncStatus());
    if (!current()) return;
    const usable = isObject(answer) && !answer.unavailable;
    setStatus(isObject(answer) ? (answer as CloudStatus) : null);
    setUnavailable(!usable);
    setLoading(false);
    const seen = await quietly(() => api.multiDeviceStatus());
    if (current()) setDevices(usableDevices(seen));
    // `begin` reads only refs, so the first one serves every render.
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  // One change at a time of each kind: the answer's ok true shows `done` and reads the tab again,
  // anything else shows its error or `failed`.
  const change = async (kind: "switching" | "syncing", setBusy: (busy: boolean) => void, call: () => Promise<unknown>,
    done: (answer: Record<string, any>) => string, failed: string) => {
    if (running.current[kind]) return;
    running.current[kind] = true;
    setBusy(true);
    setMessage(null);
    const answer = await quietly(call);
    running.current[kind] = false;
    if (!shown.current) return;
    if (isObject(answer) && answer.ok === true) {
      setMessage(done(answer));
      void load();
    } else {
      setMessage(failureText(answer, failed));
    }
    setBusy(false);
  };

  const pickMode = async (mode: StorageMode) => {
    if (mode === modeOf(status)) return;
    await change("switching", setSwitching, () => api.setCloudMode(mode), (answer) => {
      const now: StorageMode = answer.mode === "local" || answer.mode === "cloud" ? answer.mode : mode;
      setStatus((held) => ({ ...held, mode: now }));
      return now === "local" ? SWITCHED_LOCAL : SWITCHED_CLOUD;
    }, SWITCH_FAILED);
  };

  const syncNow = () => change("syncing", setSyncing, () => api.cloudSyncNow(), () => SYNCED, SYNC_FAILED);

  const askAgain = async () => {
    setReopening(true);
    await quietly(() => api.multiDeviceReset());
    const seen = await quietly(() => api.multiDeviceStatus());
    if (!shown.current) return;
    setDevices(usableDevices(seen));
    setReopening(false);
  };

  return {
    status, loading, unavailable, switching, syncing, reopening, message, devices,
    mode: modeOf(status), state: syncState(status), pickMode, syncNow, askAgain,
  };
}

export type CloudSync = ReturnType<typeof useCloudSync>;
