// The support dialog; its own issue builds it.
import { OverlayPlaceholder } from "../ui/Placeholder";

export function SupportDialog({ onClose }: { type?: "help" | "bug"; version: string; onClose: () => void }) {
  return <OverlayPlaceholder label="Contact support" onClose={onClose} />;
}
