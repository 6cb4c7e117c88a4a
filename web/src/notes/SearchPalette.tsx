// The search palette overlay; its own issue builds it.
import { OverlayPlaceholder } from "../Placeholder";

export type SearchPaletteProps = {
  root: string | null;
  onClose: () => void;
  go: (target: string) => void;
  openNote: (path: string) => void;
};

export function SearchPalette({ onClose }: SearchPaletteProps) {
  return <OverlayPlaceholder label="Search" onClose={onClose} />;
}
