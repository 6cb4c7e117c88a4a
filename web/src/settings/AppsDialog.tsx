// The "Apps" dialog of the rail footer: the apps page in its sheet form over
// a scrim. It holds the focus while open and hands it back when it closes.
import { useRef } from "react";
import { callBotsRoute } from "../api";
import type { BotsCall } from "../api/commandCall";
import { useFocusTrap } from "../ui";
import { useAiSettings } from "./SettingsFrame";
import { AppsToolsPage } from "./apps/AppsToolsPage";

export function AppsDialog({ onClose, onOpenSection, call = callBotsRoute }: {
  onClose: () => void;
  onOpenSection?: (key: string) => void;
  call?: BotsCall;
}) {
  const box = useRef<HTMLDivElement>(null);
  const { aiAppsAllowed } = useAiSettings(call);
  useFocusTrap(box, onClose);
  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={box} className="overlay-card b-apps-dialog" role="dialog" aria-modal="true" aria-label="Apps">
        <button type="button" className="b-dialog-close" aria-label="Close" title="Close" onClick={onClose}>×</button>
        <AppsToolsPage sheet call={call} onOpenSection={onOpenSection} aiAppsOk={aiAppsAllowed} />
      </div>
    </div>
  );
}
