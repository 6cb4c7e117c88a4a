// The classic settings dialog; its own issue builds it. The tab "access"
// already holds the AI access panel.
import { AiAccessPanel } from "../aiapps/AiAccessPanel";
import { OverlayPlaceholder } from "../ui/Placeholder";

export type ClassicSettingsProps = { tab: string; onClose: () => void; replayOnboarding: () => void };

export function ClassicSettings({ tab, onClose }: ClassicSettingsProps) {
  if (tab !== "access") return <OverlayPlaceholder label="Settings" onClose={onClose} />;
  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="overlay-card settings-access" role="dialog" aria-label="AI access">
        <h2>AI access</h2>
        <AiAccessPanel showApps={false} />
        <button type="button" className="btn" onClick={onClose}>Close</button>
      </div>
    </div>
  );
}
