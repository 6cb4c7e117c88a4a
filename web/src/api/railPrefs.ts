// Whether the Spine rail is shown, at which screen edge, and whether it asks
// the system to keep other windows out of its way: kept in local storage and
// pushed to the native Spine commands. Outside the desktop program there is
// no rail, and every push does nothing.
import { hasBridge, invoke } from "./bridge";
import { readStored, writeStored } from "./preferences";

export type RailPrefs = { on: boolean; edge: "left" | "right"; room: boolean };
export type RoomStatus = { trusted?: boolean; supported?: boolean };

export const RAIL_KEY = "tavro-spine";
export const ROOM_ASKED_KEY = "tavro-spine-room-asked";

export function readRailPrefs(): RailPrefs {
  let stored: Record<string, unknown> = {};
  try {
    const parsed = JSON.parse(readStored(RAIL_KEY) ?? "{}");
    if (parsed !== null && typeof parsed === "object") stored = parsed;
  } catch {
    // Unreadable: the defaults below.
  }
  return { on: stored.on === true, edge: stored.edge === "right" ? "right" : "left", room: stored.room !== false };
}

export const railSupported = (): boolean => hasBridge();

async function askRoom(on: boolean, prompt: boolean): Promise<RoomStatus | null> {
  try {
    return (await invoke<RoomStatus>("spine_room", { on, prompt })) ?? null;
  } catch {
    return null;
  }
}

/** Shows or hides the rail as the preferences say, then asks for room; answers the room status. */
export async function applyRailPrefs(prefs: RailPrefs = readRailPrefs()): Promise<RoomStatus | null> {
  if (!railSupported()) return null;
  try {
    await invoke("spine_set", { on: prefs.on, edge: prefs.edge });
  } catch (e) {
    console.warn("The Spine rail could not be shown:", e);
  }
  const room = prefs.on && prefs.room;
  let prompt = false;
  if (room) {
    prompt = readStored(ROOM_ASKED_KEY) === null;
    writeStored(ROOM_ASKED_KEY, "1");
  }
  return askRoom(room, prompt);
}

export async function reapplyRailRoom(): Promise<RoomStatus | null> {
  if (!railSupported()) return null;
  const prefs = readRailPrefs();
  return askRoom(prefs.on && prefs.room, false);
}

/** Hides the rail without changing what is stored. */
export async function turnRailOff(): Promise<null> {
  if (!railSupported()) return null;
  await Promise.all([
    invoke("spine_set", { on: false, edge: null }).catch(() => null),
    invoke("spine_room", { on: false, prompt: false }).catch(() => null),
  ]);
  return null;
}

/** Stores the changed preferences and applies them; answers them at once. */
export function updateRailPrefs(changes: Partial<RailPrefs>, onRoom?: (status: RoomStatus) => void): RailPrefs | null {
  if (!railSupported()) return null;
  const next = { ...readRailPrefs(), ...changes };
  writeStored(RAIL_KEY, JSON.stringify(next));
  void applyRailPrefs(next).then((status) => {
    if (status !== null) onRoom?.(status);
  });
  return next;
}

/** Whether this session lets the Spine windows dock at the screen edge (not on Wayland). */
export async function railPlaceable(): Promise<boolean> {
  if (!railSupported()) return false;
  try {
    const current = await invoke<{ placeable?: unknown }>("spine_current");
    return current?.placeable !== false;
  } catch {
    return true;
  }
}
