// The "Inbox" view of the classic shell.
import type { ViewProps } from "../ui/classicViews";
import { InboxScreen } from "./InboxScreen";

export function InboxView(_props: ViewProps) {
  return <InboxScreen />;
}
