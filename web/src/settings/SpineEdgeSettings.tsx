// The settings block of the Spine: whether the rail of bots stays on the
// screen edge, on which side, and whether other windows move out of its way.
import { useEffect, useState } from "react";
import { callCommand } from "../api";
import {
  railPlaceable, railSupported, readRailPrefs, type RailPrefs, reapplyRailRoom, type RoomStatus, updateRailPrefs,
} from "../api/railPrefs";

export const NOT_PLACEABLE_TEXT =
  "Your desktop runs on Wayland, where a window cannot place itself at the edge of the screen, so the strip is not offered. It works when you sign in to an X11 session.";
const ACCESSIBILITY_PANE = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

function Switch({ label, on, onChange }: { label: string; on: boolean; onChange: (on: boolean) => void }) {
  return <input type="checkbox" role="switch" aria-label={label} checked={on} onChange={(e) => onChange(e.target.checked)} />;
}

export function SpineEdgeSettings() {
  const [prefs, setPrefs] = useState<RailPrefs>(readRailPrefs);
  const [room, setRoom] = useState<RoomStatus | null>(null);
  const [placeable, setPlaceable] = useState(true);

  useEffect(() => {
    if (!railSupported()) return;
    let gone = false;
    void railPlaceable().then((p) => !gone && setPlaceable(p));
    // The user may come back from the system settings with the permission granted.
    const ask = () => void reapplyRailRoom().then((status) => !gone && status && setRoom(status));
    ask();
    window.addEventListener("focus", ask);
    return () => {
      gone = true;
      window.removeEventListener("focus", ask);
    };
  }, []);

  if (!railSupported()) return null;
  const change = (changes: Partial<RailPrefs>) => {
    const next = updateRailPrefs(changes, setRoom);
    if (next) setPrefs(next);
  };

  return (
    <section className="b-block sp-settings">
      <div className="b-label">Bots on the screen edge</div>
      <div className="b-row">
        <div className="b-row-text">
          <div className="b-row-title">Keep my bots on the edge of the screen</div>
          <div className="b-row-sub">
            {placeable
              ? "A slim strip of your pinned bots that stays on top of every app. Click one to see what it is doing, answer what it is asking, or send it a message, without opening Tavro."
              : NOT_PLACEABLE_TEXT}
          </div>
        </div>
        {placeable && <Switch label="Show Spine" on={prefs.on} onChange={(on) => change({ on })} />}
      </div>
      {placeable && prefs.on && (
        <div className="b-row">
          <div className="b-row-text"><div className="b-row-title">Side</div></div>
          <div className="b-choices" role="radiogroup" aria-label="Spine side">
            {(["left", "right"] as const).map((edge) => (
              <button key={edge} type="button" role="radio" aria-checked={prefs.edge === edge}
                className={`b-choice${prefs.edge === edge ? " on" : ""}`} onClick={() => change({ edge })}>
                <span className="t">{edge === "left" ? "Left" : "Right"}</span>
              </button>
            ))}
          </div>
        </div>
      )}
      {placeable && prefs.on && room?.supported && (
        <div className="b-row">
          <div className="b-row-text">
            <div className="b-row-title">Move other windows out of the way</div>
            <div className="b-row-sub">
              {prefs.room && !room.trusted ? (
                <>
                  Tavro needs Accessibility permission to move windows. Turn Tavro on in System Settings, then come back.{" "}
                  <button type="button" className="btn-link"
                    onClick={() => void callCommand("open_settings_pane", { url: ACCESSIBILITY_PANE }).catch(() => {})}>
                    Open System Settings
                  </button>
                </>
              ) : "Windows that slide under the strip are moved or narrowed so nothing hides behind it."}
            </div>
          </div>
          <Switch label="Move other windows out of the way" on={prefs.room} onChange={(r) => change({ room: r })} />
        </div>
      )}
    </section>
  );
}
