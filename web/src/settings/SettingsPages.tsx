// Which page each settings key shows, each in its own error boundary so one
// failing page leaves the navigation working. Pages still to come show a
// short placeholder under their own label.
import { useState } from "react";
import type { BotsCall } from "../api/commandCall";
import { ErrorBoundary } from "../ui";
import { Placeholder } from "../ui/Placeholder";
import { AccountPage } from "./AccountPage";
import { AiModelsPage, MyModelsPage, UsagePage } from "./ai";
import { AppsToolsPage } from "./apps/AppsToolsPage";
import { MemoryElsewherePage } from "./elsewhere/MemoryInAppsBlock";
import { ChatSettingsPage } from "./ChatSettingsPage";
import { ClassicSettings } from "./ClassicSettings";
import { DiagnosticsPage } from "./diagnostics/DiagnosticsPage";
import { ImportBotsPage } from "./import/ImportBotsPage";
import { InternalPage } from "./InternalPage";
import { NotificationsPage } from "./NotificationsPage";
import { OutlookPage } from "./outlook/OutlookPage";
import { PrivacyPage } from "./PrivacyPage";
import { PrivacyStorageBody } from "./PrivacyStorageBody";
import type { SettingsFrameProps } from "./SettingsFrame";
import { settingsLabel } from "./settingsIndex";
import { SecurityLogPage } from "./security/SecurityLogPage";
import { SettingsPage } from "./blocks/SettingsToggle";
import { TaskelPage } from "./taskel/TaskelPage";
import { UpdatesSupportPage } from "./UpdatesSupportPage";
import { type OtherScreens, useOtherScreens } from "../ui/otherScreens";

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
  apps: "Apps and tools", taskel: "Taskel", import: "Import bots", elsewhere: "Your memory in other AIs", memory: "Memory", notes: "Notes",
  diagnostics: "Diagnostics", help: "Updates and support", members: "Team", team: "Team memory", legacy: "Older settings",
  model: "AI and models",
};

const Later = ({ label }: { label: string }) => (
  <SettingsPage title={label}>
    <Placeholder label={label} />
  </SettingsPage>
);

function NotesPage({ home }: { home: string | null }) {
  const { NotesView } = useOtherScreens();
  const [open, setOpen] = useState<string | null>(null);
  const [tag, setTag] = useState<string | null>(null);
  return (
    <SettingsPage title="Notes and files" lede="Everything Tavro learns from. Open, search and edit your notes here.">
      {home && <NotesView root={home} openNotePath={open} setOpenNotePath={setOpen} tagFilter={tag} setTagFilter={setTag}
        openPalette={() => {}} />}
    </SettingsPage>
  );
}

const OLDER_TABS = ["general", "agents", "automations", "access", "about"];

function OlderSettingsPage({ frame, openSection }: { frame: SettingsFrameProps; openSection: (key: string) => void }) {
  const [tab, setTab] = useState("general");
  return (
    <SettingsPage title="Older settings"
      lede="Tavro team only. Agents, imports and AI access from the older app, kept here while they are checked.">
      <ClassicSettings inline onlyTabs={OLDER_TABS} tab={tab} setTab={setTab} onClose={() => openSection("account")}
        theme={frame.theme} setTheme={frame.setTheme} aiMode={frame.aiMode} setAiMode={frame.setAiMode}
        replayOnboarding={frame.replayOnboarding ?? (() => {})} onAuthChanged={frame.refreshCaps} />
    </SettingsPage>
  );
}

function pageOf(
  { sectionKey: key, frame, call, home, visible, aiAppsAllowed, openSection }: PageProps,
  { BotsMemoryPage, TeamMemoryPage, TeamMembersPage }: OtherScreens,
) {
  switch (key) {
    case "privacy":
      return <PrivacyPage onOpenSection={openSection} call={call}
        body={<PrivacyStorageBody onOpenSecurity={() => openSection("security")} />} />;
    case "legacy":
      return visible(key) ? <OlderSettingsPage frame={frame} openSection={openSection} /> : null;
    case "model":
      return <AiModelsPage call={call} onOpenCloud={() => openSection("privacy")} openSection={openSection} />;
    case "usage":
      return <UsagePage call={call} onOpenBot={frame.onOpenBot} />;
    case "mymodels":
      return visible(key) ? <MyModelsPage openSection={openSection} leave={frame.onBack} /> : null;
    case "account":
      return <AccountPage theme={frame.theme} setTheme={frame.setTheme} onAuthChanged={frame.refreshCaps} call={call} />;
    case "chat":
      return <ChatSettingsPage onOpenArchived={frame.onOpenArchived} />;
    case "notifications":
      return <NotificationsPage call={call} />;
    case "security":
      return <SecurityLogPage botsList={frame.botsList} />;
    case "diagnostics":
      return <DiagnosticsPage call={call} />;
    case "help":
      return <UpdatesSupportPage replayOnboarding={frame.replayOnboarding} />;
    case "internal":
      return visible("internal") ? <InternalPage /> : null;
    case "memory":
      return <BotsMemoryPage />;
    case "notes":
      return <NotesPage home={home} />;
    case "apps":
      return <AppsToolsPage call={call} onOpenSection={openSection} aiAppsOk={aiAppsAllowed} />;
    case "taskel":
      return <TaskelPage call={call} />;
    case "elsewhere":
      return <MemoryElsewherePage call={call} aiAppsOk={aiAppsAllowed} />;
    case "import":
      return aiAppsAllowed === true ? <ImportBotsPage call={call} /> : null;
    case "outlook":
      return visible(key) ? <OutlookPage call={call} /> : null;
    case "team":
      return visible(key) ? <TeamMemoryPage onOpenMembers={() => openSection("members")} /> : null;
    case "members":
      return visible(key) ? <TeamMembersPage onOpenTeamBrain={() => openSection("team")} /> : null;
    default:
      return <Later label={settingsLabel(key)} />;
  }
}

export function SettingsPageFor(props: PageProps) {
  const page = pageOf(props, useOtherScreens());
  const label = BOUNDARY[props.sectionKey];
  if (!label) return <ErrorBoundary resetKeys={[props.sectionKey]}>{page}</ErrorBoundary>;
  return (
    <ErrorBoundary label={label} resetKeys={[props.sectionKey]}
      onDismiss={props.sectionKey === "account" ? () => props.openSection("model") : undefined}>
      {page}
    </ErrorBoundary>
  );
}
