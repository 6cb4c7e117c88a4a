// The "Notifications" page: when Tavro taps you on the shoulder, and the
// Spine rail that keeps the bots in sight over other apps.
import { HAS_DESKTOP_SHELL } from "../api";
import type { BotsCall } from "../api/commandCall";
import { DailyReportBlock } from "./DailyReportBlock";
import { DesktopNotificationsBlock } from "./DesktopNotificationsBlock";
import { SettingsPage } from "./blocks/SettingsToggle";
import { SpineEdgeSettings } from "./SpineEdgeSettings";

export function NotificationsPage({ call, shell = HAS_DESKTOP_SHELL }: { call?: BotsCall; shell?: boolean }) {
  return (
    <SettingsPage title="Notifications"
      lede="When Tavro taps you on the shoulder, and how your bots stay in sight while you work in other apps.">
      {shell ? <DesktopNotificationsBlock label="Desktop notifications" shell={shell} />
        : <p className="b-note">Notifications work in the Tavro app on your computer.</p>}
      <DailyReportBlock call={call} />
      <SpineEdgeSettings />
    </SettingsPage>
  );
}
