// The classic shell's "memories" view: the memories screen in its classic layout.
import type { ViewProps } from "../ui/classicViews";
import { MemoryView } from "./MemoryView";

export function MemoriesView({ go, onOpenSrc }: ViewProps & { onOpenSrc?: (path: string) => void }) {
  return <MemoryView onOpenSrc={onOpenSrc} openTool={go} />;
}
