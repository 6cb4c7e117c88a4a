// The "OpenAI" view of the classic shell; its own issue builds it.
import { Placeholder } from "../Placeholder";
import type { ViewProps } from "../classicViews";

export function OpenAiSetupView(_props: ViewProps) {
  return <Placeholder label="OpenAI" />;
}
