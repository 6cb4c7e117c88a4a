// The "Library" view of the classic shell: the packs screen.
import type { ViewProps } from "../ui/classicViews";
import { LibraryScreen } from "../packs/LibraryScreen";

export function LibraryView(_props: ViewProps) {
  return <LibraryScreen />;
}
