// The "Claude" view of the classic shell.
import type { ViewProps } from "../ui/classicViews";
import { ClaudeSetupScreen } from "./claude/ClaudeSetupScreen";

export function ClaudeSetupView(_props: ViewProps) {
  return <ClaudeSetupScreen />;
}
