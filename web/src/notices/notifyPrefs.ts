// Which news from the bots becomes a desktop notification, kept in local
// storage and announced to every view of it.
export type NewsKind = "needs" | "done" | "failed" | "limit";
export type NotifyPrefs = { events: Record<NewsKind, boolean>; sound: boolean };

export const PREFS_KEY = "tavro-bots-notify-prefs";
export const OLD_KEY = "tavro-bots-notify";
export const ASKED_KEY = "tavro-bots-notify-asked";
export const PREFS_EVENT = "tavro:notify-prefs";
export const KINDS: NewsKind[] = ["needs", "done", "failed", "limit"];

export const PRESETS: Record<"all" | "needs" | "off", Record<NewsKind, boolean>> = {
  all: { needs: true, done: true, failed: true, limit: true },
  needs: { needs: true, done: false, failed: true, limit: false },
  off: { needs: false, done: false, failed: false, limit: false },
};

function stored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function readNotifyPrefs(): NotifyPrefs {
  try {
    const value = JSON.parse(stored(PREFS_KEY) ?? "null");
    if (value && typeof value === "object" && value.events && typeof value.events === "object") {
      const events = Object.fromEntries(KINDS.map((k) => [k, value.events[k] === true])) as Record<NewsKind, boolean>;
      return { events, sound: value.sound !== false };
    }
  } catch {
    // Unreadable preferences count as none.
  }
  return { events: { ...(stored(OLD_KEY) === "0" ? PRESETS.off : PRESETS.all) }, sound: true };
}

export function writeNotifyPrefs(prefs: NotifyPrefs): void {
  try {
    localStorage.setItem(PREFS_KEY, JSON.stringify({ v: 1, events: prefs.events, sound: prefs.sound }));
  } catch {
    // Storage refused: the preferences stay as they were.
  }
  window.dispatchEvent(new Event(PREFS_EVENT));
}

export function presetOf(prefs: NotifyPrefs): keyof typeof PRESETS | "custom" {
  const found = (Object.keys(PRESETS) as (keyof typeof PRESETS)[])
    .find((p) => KINDS.every((k) => PRESETS[p][k] === prefs.events[k]));
  return found ?? "custom";
}

export const KIND_TEXTS: Record<NewsKind, { label: string; line: string }> = {
  needs: { label: "A bot needs you", line: "It is waiting on an approval or a question." },
  done: { label: "A bot finished", line: "A thread you started is done." },
  failed: { label: "A run failed", line: "It stopped on an error, with the reason in the chat." },
  limit: { label: "Plan limit reached or resumed", line: "It paused at your AI plan's limit, and again when it carries on." },
};

export const PRESET_TEXTS: Record<keyof typeof PRESETS, { label: string; line: string }> = {
  all: { label: "All", line: "Every kind of news below." },
  needs: { label: "Only when it needs me", line: "Approvals, questions and failed runs. Finished work waits in the sidebar." },
  off: { label: "Off", line: "No desktop notifications. Unread dots still show in the sidebar." },
};
