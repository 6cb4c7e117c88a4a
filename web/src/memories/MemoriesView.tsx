// The "Memories" view of the classic shell; its own issue builds it.
import { Placeholder } from "../Placeholder";
import type { ViewProps } from "../classicViews";

export function MemoriesView(_props: ViewProps) {
  return <Placeholder label="Memories" />;
}
