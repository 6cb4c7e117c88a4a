// The quick capture overlay; its own issue builds it.
import { OverlayPlaceholder } from "../Placeholder";

export function QuickCapture({ onClose }: { root: string | null; onClose: () => void }) {
  return <OverlayPlaceholder label="Quick capture" onClose={onClose} />;
}
