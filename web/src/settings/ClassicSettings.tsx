// The classic settings dialog; its own issue builds it. The tab "access"
// already holds the AI access panel and the tab "account" the account.
import type { ReactNode } from "react";
import { AccountSection } from "../account/AccountSection";
import { AiAccessPanel } from "../aiapps/AiAccessPanel";
import { OverlayPlaceholder } from "../ui/Placeholder";

export type ClassicSettingsProps = { tab: string; onClose: () => void; replayOnboarding: () => void };

const TABS: Record<string, { title: string; className: string; body: () => ReactNode }> = {
  access: { title: "AI access", className: "settings-access", body: () => <AiAccessPanel showApps={false} /> },
  account: { title: "Account", className: "settings-account", body: () => <AccountSection /> },
};

export function ClassicSettings({ tab, onClose }: ClassicSettingsProps) {
  const shown = TABS[tab];
  if (!shown) return <OverlayPlaceholder label="Settings" onClose={onClose} />;
  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className={`overlay-card ${shown.className}`} role="dialog" aria-label={shown.title}>
        <h2>{shown.title}</h2>
        {shown.body()}
        <button type="button" className="btn" onClick={onClose}>Close</button>
      </div>
    </div>
  );
}
