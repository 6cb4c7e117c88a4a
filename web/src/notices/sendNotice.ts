// Sending a desktop notification through the desktop framework, asking for
// permission at most once unless the user asks for a test.
import { HAS_DESKTOP_SHELL } from "../api";
import { invoke } from "../api/bridge";
import { platformKind } from "../ui/platformWording";
import { ASKED_KEY, type NotifyPrefs, readNotifyPrefs } from "./notifyPrefs";
import type { News } from "./notifyRules";

const NOTIFY = {
  granted: "host:notification.is_permission_granted",
  request: "host:notification.request_permission",
  notify: "host:notification.notify",
} as const;

export type NoticeSeams = { shell: boolean; invoke: (name: string, args?: Record<string, unknown>) => Promise<unknown> };
const realSeams = (): NoticeSeams => ({ shell: HAS_DESKTOP_SHELL, invoke });

function soundName(): string {
  const kind = platformKind();
  return kind === "mac" ? "Glass" : kind === "windows" ? "Default" : "message-new-instant";
}

async function permitted(seams: NoticeSeams, ask: boolean): Promise<boolean> {
  if ((await seams.invoke(NOTIFY.granted)) === true) return true;
  if (!ask && localStorage.getItem(ASKED_KEY) === "1") return false;
  localStorage.setItem(ASKED_KEY, "1");
  return (await seams.invoke(NOTIFY.request)) === "granted";
}

export async function sendNotice(title: string, body: string, options: { ask?: boolean; prefs?: NotifyPrefs } = {},
  seams: NoticeSeams = realSeams()): Promise<boolean> {
  if (!seams.shell) return false;
  try {
    if (!(await permitted(seams, options.ask === true))) return false;
    const prefs = options.prefs ?? readNotifyPrefs();
    await seams.invoke(NOTIFY.notify, prefs.sound ? { title, body, sound: soundName() } : { title, body });
    return true;
  } catch {
    return false;
  }
}

/** Sends news only when its kind is on; "resumed" follows the limit kind. */
export function notifyNews(title: string, body: string, kind: News, seams?: NoticeSeams): Promise<boolean> {
  const prefs = readNotifyPrefs();
  const on = prefs.events[kind === "resumed" ? "limit" : kind];
  return on ? sendNotice(title, body, { prefs }, seams) : Promise.resolve(false);
}

export const sendTestNotice = (seams?: NoticeSeams) =>
  sendNotice("Tavro", "Test notification. This is how a bot tells you it needs you.", { ask: true }, seams);

export type PermissionState = "granted" | "denied" | "unknown";

/** Granted, denied once asked, else unknown (also outside the desktop program and on failure). */
export async function permissionState(seams: NoticeSeams = realSeams()): Promise<PermissionState> {
  if (!seams.shell) return "unknown";
  try {
    if ((await seams.invoke(NOTIFY.granted)) === true) return "granted";
    return localStorage.getItem(ASKED_KEY) === "1" ? "denied" : "unknown";
  } catch {
    return "unknown";
  }
}
