// Which bot news raises a desktop notification, with or without a sound,
// and a test that shows how one looks.
import { useEffect, useState, useSyncExternalStore } from "react";
import { HAS_DESKTOP_SHELL } from "../api";
import { followStored } from "../api/preferences";
import {
  KIND_TEXTS, KINDS, type NotifyPrefs, PRESET_TEXTS, PRESETS, PREFS_EVENT, presetOf, readNotifyPrefs, writeNotifyPrefs,
} from "../notices/notifyPrefs";
import { type NoticeSeams, type PermissionState, permissionState, sendTestNotice } from "../notices/sendNotice";
import { platformKind } from "../ui";
import { BlockLabel, Segmented, SettingsRow, SettingsToggle } from "./blocks/SettingsToggle";

export function notificationHelp(): string {
  const kind = platformKind();
  if (kind === "mac") return "Open System Settings, then Notifications, pick Tavro, and turn on Allow notifications. Focus modes can also hide them.";
  if (kind === "windows") return "Open Settings, then System, then Notifications, and turn on notifications for Tavro. Do not disturb can also hide them.";
  return "Open your desktop's notification settings and allow Tavro. Do not disturb can also hide them.";
}

// The stored record is parsed afresh on every read, so the snapshot is its text.
const snapshot = () => JSON.stringify(readNotifyPrefs());
const subscribe = (fn: () => void) => followStored(PREFS_EVENT, fn);

type Tested = "none" | "sent" | "failed";

export function DesktopNotificationsBlock({ label = "Notifications", shell = HAS_DESKTOP_SHELL, seams }: {
  label?: string;
  shell?: boolean;
  seams?: NoticeSeams;
}) {
  const prefs = JSON.parse(useSyncExternalStore(subscribe, snapshot)) as NotifyPrefs;
  const [permission, setPermission] = useState<PermissionState>("unknown");
  const [sending, setSending] = useState(false);
  const [tested, setTested] = useState<Tested>("none");
  useEffect(() => {
    if (shell) void permissionState(seams).then(setPermission);
  }, [shell, seams]);
  if (!shell) return null;

  const preset = presetOf(prefs);
  const help = notificationHelp();
  const test = async () => {
    setSending(true);
    const sent = await sendTestNotice(seams);
    setTested(sent ? "sent" : "failed");
    setPermission(await permissionState(seams));
    setSending(false);
  };
  const testLine = tested === "sent" ? `Sent. Did not see it? ${help}`
    : tested === "failed" ? `Tavro could not send it. ${help}`
      : "Sends one notification now, even when the choices above are off.";

  return (
    <section className="b-block" aria-label={label}>
      <BlockLabel>{label}</BlockLabel>
      <Segmented label={label} value={preset === "custom" ? null : preset}
        options={(Object.keys(PRESETS) as (keyof typeof PRESETS)[]).map((p) => ({ value: p, label: PRESET_TEXTS[p].label }))}
        onChoose={(p) => writeNotifyPrefs({ events: { ...PRESETS[p] }, sound: prefs.sound })} />
      <p className="b-lede">
        {preset === "custom" ? "Your own mix, set below." : PRESET_TEXTS[preset].line}{" "}
        Tavro does not notify you about the thread on screen while its window is in front.
      </p>
      {permission === "denied" && (
        <div className="b-warn" role="alert">
          <strong>Your computer is blocking Tavro's notifications</strong> {help}
        </div>
      )}
      <div className="b-group">
        {KINDS.map((k) => (
          <SettingsRow key={k} title={KIND_TEXTS[k].label} line={KIND_TEXTS[k].line}>
            <SettingsToggle label={KIND_TEXTS[k].label} on={prefs.events[k]}
              onChange={(on) => writeNotifyPrefs({ ...prefs, events: { ...prefs.events, [k]: on } })} />
          </SettingsRow>
        ))}
        <SettingsRow title="Play a sound" line="A short system sound with each notification.">
          <SettingsToggle label="Play a sound" on={prefs.sound} disabled={preset === "off"}
            onChange={(on) => writeNotifyPrefs({ ...prefs, sound: on })} />
        </SettingsRow>
        <SettingsRow title="Check it works" line={testLine}>
          <button type="button" className="btn" disabled={sending} onClick={() => void test()}>
            {sending ? "Sending..." : "Send a test notification"}
          </button>
        </SettingsRow>
      </div>
    </section>
  );
}
