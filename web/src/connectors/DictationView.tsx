// The dictation view of the classic shell; its own issue builds it.
import { Placeholder } from "../Placeholder";
import type { ViewProps } from "../classicViews";

export function DictationView(_props: ViewProps & { root: string | null }) {
  return <Placeholder label="Dictation" />;
}
