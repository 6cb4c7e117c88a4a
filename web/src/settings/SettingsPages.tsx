// Which page each settings key shows, each in its own error boundary so one
// failing page leaves the navigation working.
import { type ReactNode, useState } from "react";
import type { BotsCall } from "../api/commandCall";
import { ErrorBoundary } from "../ui";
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
import { isSectionKey, type SectionKey } from "./settingsIndex";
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

function NotesPage({ home }: { home: string | null }) {
  const { NotesView } = useOtherScreens();
  const [open, setOpen] = useState<string | null>(null);
  const [tag, setTag] = useState<string | null>(null);
  return (
    <SettingsPage title="Notes and files" lede="Everything Tavro learns from. Open, search and edit your notes here.">
      {home && <NotesView root={home} openNotePath={open} setOpenNotePath={setOpen} tagFilter={tag} setTagFilter={setTag} />}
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

// The page of every section; a section without one fails to compile.
const PAGES: Record<SectionKey, (p: PageProps, s: OtherScreens) => ReactNode> = {
  privacy: (p) => <PrivacyPage onOpenSection={p.openSection} call={p.call}
    body={<PrivacyStorageBody onOpenSecurity={() => p.openSection("security")} />} />,
  legacy: (p) => p.visible("legacy") ? <OlderSettingsPage frame={p.frame} openSection={p.openSection} /> : null,
  model: (p) => <AiModelsPage call={p.call} onOpenCloud={() => p.openSection("privacy")} openSection={p.openSection} />,
  usage: (p) => <UsagePage call={p.call} onOpenBot={p.frame.onOpenBot} />,
  mymodels: (p) => p.visible("mymodels") ? <MyModelsPage openSection={p.openSection} leave={p.frame.onBack} /> : null,
  account: (p) => <AccountPage theme={p.frame.theme} setTheme={p.frame.setTheme} onAuthChanged={p.frame.refreshCaps} call={p.call} />,
  chat: (p) => <ChatSettingsPage onOpenArchived={p.frame.onOpenArchived} />,
  notifications: (p) => <NotificationsPage call={p.call} />,
  security: (p) => <SecurityLogPage botsList={p.frame.botsList} />,
  diagnostics: (p) => <DiagnosticsPage call={p.call} />,
  help: (p) => <UpdatesSupportPage replayOnboarding={p.frame.replayOnboarding} />,
  internal: (p) => p.visible("internal") ? <InternalPage /> : null,
  memory: (_p, s) => <s.BotsMemoryPage />,
  notes: (p) => <NotesPage home={p.home} />,
  apps: (p) => <AppsToolsPage call={p.call} onOpenSection={p.openSection} aiAppsOk={p.aiAppsAllowed} />,
  taskel: (p) => <TaskelPage call={p.call} />,
  elsewhere: (p) => <MemoryElsewherePage call={p.call} aiAppsOk={p.aiAppsAllowed} />,
  import: (p) => p.aiAppsAllowed === true ? <ImportBotsPage call={p.call} /> : null,
  outlook: (p) => p.visible("outlook") ? <OutlookPage call={p.call} /> : null,
  team: (p, s) => p.visible("team") ? <s.TeamMemoryPage onOpenMembers={() => p.openSection("members")} /> : null,
  members: (p, s) => p.visible("members") ? <s.TeamMembersPage onOpenTeamBrain={() => p.openSection("team")} /> : null,
};

export function SettingsPageFor(props: PageProps) {
  const screens = useOtherScreens();
  // A key the frame has not brought to its section yet shows nothing until it has.
  const page = isSectionKey(props.sectionKey) ? PAGES[props.sectionKey](props, screens) : null;
  const label = BOUNDARY[props.sectionKey];
  if (!label) return <ErrorBoundary resetKeys={[props.sectionKey]}>{page}</ErrorBoundary>;
  return (
    <ErrorBoundary label={label} resetKeys={[props.sectionKey]}
      onDismiss={props.sectionKey === "account" ? () => props.openSection("model") : undefined}>
      {page}
    </ErrorBoundary>
  );
}
