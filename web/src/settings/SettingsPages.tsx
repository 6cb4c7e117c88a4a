// Which page each settings key shows, each in its own error boundary so one
// failing page leaves the navigation working. Pages still to come show a
// short placeholder under their own label.
import { useState } from "react";
import type { BotsCall } from "../bots/threadActions";
import { BotsMemoryPage, NotesView, TeamMembersPage, TeamMemoryPage } from "../shell/screens";
import { ErrorBoundary } from "../ui";
import { Placeholder } from "../ui/Placeholder";
import { AccountPage } from "./AccountPage";
import { ChatSettingsPage } from "./ChatSettingsPage";
import { InternalPage } from "./InternalPage";
import { NotificationsPage } from "./NotificationsPage";
import type { SettingsFrameProps } from "./SettingsFrame";
import { settingsLabel } from "./settingsIndex";
import { SettingsPage } from "./SettingsToggle";
import { UpdatesSupportPage } from "./UpdatesSupportPage";

type PageProps = {
  sectionKey: string;
  frame: SettingsFrameProps;
  call: BotsCall;
  home: string | null;
  visible: (key: string) => boolean;
  aiAppsAllowed: boolean | null;
  openSection: (key: string) => void;
};

const BOUNDARY: Record<string, string> = {
  account: "Account", privacy: "Privacy and storage", security: "Security", mymodels: "My models", usage: "Usage",
  taskel: "Taskel", import: "Import bots", elsewhere: "Your memory in other AIs", memory: "Memory", notes: "Notes",
  diagnostics: "Diagnostics", help: "Updates and support", members: "Team", team: "Team memory", legacy: "Older settings",
};

const Later = ({ label }: { label: string }) => (
  <SettingsPage title={label}>
    <Placeholder label={label} />
  </SettingsPage>
);

function NotesPage({ home }: { home: string | null }) {
  const [open, setOpen] = useState<string | null>(null);
  const [tag, setTag] = useState<string | null>(null);
  return (
    <SettingsPage title="Notes and files" lede="Everything Tavro learns from. Open, search and edit your notes here.">
      {home && <NotesView root={home} openNotePath={open} setOpenNotePath={setOpen} tagFilter={tag} setTagFilter={setTag}
        openPalette={() => {}} />}
    </SettingsPage>
  );
}

function pageOf({ sectionKey: key, frame, call, home, visible, aiAppsAllowed, openSection }: PageProps) {
  switch (key) {
    case "account":
      return <AccountPage theme={frame.theme} setTheme={frame.setTheme} onAuthChanged={frame.refreshCaps} call={call} />;
    case "chat":
      return <ChatSettingsPage onOpenArchived={frame.onOpenArchived} />;
    case "notifications":
      return <NotificationsPage call={call} />;
    case "help":
      return <UpdatesSupportPage replayOnboarding={frame.replayOnboarding} />;
    case "internal":
      return visible("internal") ? <InternalPage /> : null;
    case "memory":
      return <BotsMemoryPage />;
    case "notes":
      return <NotesPage home={home} />;
    case "import":
      return aiAppsAllowed === true ? <Later label="Import bots" /> : null;
    case "team":
      return visible(key) ? <TeamMemoryPage onOpenMembers={() => openSection("members")} /> : null;
    case "members":
      return visible(key) ? <TeamMembersPage onOpenTeamBrain={() => openSection("team")} /> : null;
    case "mymodels":
    case "outlook":
    case "legacy":
      return visible(key) ? <Later label={settingsLabel(key)} /> : null;
    default:
      return <Later label={settingsLabel(key)} />;
  }
}

export function SettingsPageFor(props: PageProps) {
  const page = pageOf(props);
  const label = BOUNDARY[props.sectionKey];
  if (!label) return <ErrorBoundary resetKeys={[props.sectionKey]}>{page}</ErrorBoundary>;
  return (
    <ErrorBoundary label={label} resetKeys={[props.sectionKey]}
      onDismiss={props.sectionKey === "account" ? () => props.openSection("model") : undefined}>
      {page}
    </ErrorBoundary>
  );
}
