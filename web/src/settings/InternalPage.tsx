// The "Internal" page for Tavro team accounts: how the app shows itself, and
// the features still hidden from users. It only changes what this window
// shows; it opens no right the server does not already give the account.
import { useSyncExternalStore } from "react";
import { isClassicView, setClassicView } from "../api";
import { followStored } from "../api/preferences";
import { PREVIEW_FEATURES, type PreviewMode, setPreviewMode, usePreviewMode } from "../api/previewMode";
import { BlockLabel, Segmented, SettingsPage, SettingsRow, SettingsToggle } from "./blocks/SettingsToggle";

const MODES: { value: PreviewMode; label: string; help: string }[] = [
  { value: "internal", label: "Internal (all features)", help: "Every feature, including the ones still hidden from users." },
  { value: "user", label: "View as normal user", help: "What an ordinary user of this account sees. Hidden features disappear until you switch back." },
  { value: "demo", label: "New user demo", help: "A brand-new person's first run: sign-up, onboarding, then a few demo bots. Nothing is saved, sent or created." },
];

const subscribeClassic = (fn: () => void) => followStored("tavro:view-mode", fn);

export function InternalPage() {
  const mode = usePreviewMode();
  const classic = useSyncExternalStore(subscribeClassic, isClassicView);
  const selected = MODES.find((m) => m.value === mode) ?? MODES[0];
  return (
    <SettingsPage title="Internal" lede="Only Tavro team accounts see this page. Switch how the app looks to check what users get.">
      <BlockLabel>Show the app as</BlockLabel>
      <Segmented label="Show the app as" value={selected.value} onChoose={setPreviewMode}
        options={MODES.map((m) => ({ value: m.value, label: m.label }))} />
      <p className="b-note">{selected.help}</p>
      <BlockLabel>Features hidden from users</BlockLabel>
      <div className="b-group">
        {PREVIEW_FEATURES.map((f) => (
          <SettingsRow key={f.key} title={f.label} line={<code>{f.key}</code>}>
            <span className="b-tag">Hidden from users</span>
          </SettingsRow>
        ))}
      </div>
      <p className="b-note">
        In Internal mode all of these are on for you. Users never see them until a flag is opened up in web/src/demo/previewMode.ts
      </p>
      {mode === "internal" && (
        <>
          <BlockLabel>Layout</BlockLabel>
          <SettingsRow title="Classic view" line="The older Tavro layout. For checking old behaviour only, users never see it.">
            <SettingsToggle label="Classic view" on={classic} onChange={setClassicView} />
          </SettingsRow>
        </>
      )}
    </SettingsPage>
  );
}
