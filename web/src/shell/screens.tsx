// The screen families as the shell shows them: each loads the first time it
// is shown, so the first window carries only the shell. Every screen waits in
// its own boundary, so the rest of the window stays as it is meanwhile.
import { type ComponentProps, type ComponentType, lazy, type ReactNode, Suspense } from "react";
import { ScreenLoading } from "../ui";
import type { OtherScreens } from "../ui/otherScreens";

function onDemand<K extends string, M extends Record<K, ComponentType<any>>>(
  load: () => Promise<M>, name: K, fallback: ReactNode = <ScreenLoading />,
) {
  const Loaded = lazy(async () => ({ default: (await load())[name] }));
  return (props: ComponentProps<M[K]>) => (
    <Suspense fallback={fallback}>
      <Loaded {...props} />
    </Suspense>
  );
}

const OVERLAY = <ScreenLoading overlay />;
// Widgets of the sidebar and hidden dialogs take no room while they load.
const NOTHING = null;

export const OnboardingRoot = onDemand(() => import("../onboarding/OnboardingRoot"), "OnboardingRoot");
export const BotsInterface = onDemand(() => import("../bots/BotsInterface"), "BotsInterface");
export const TeamInviteDialog = onDemand(() => import("../team/TeamInviteDialog"), "TeamInviteDialog", NOTHING);
export const FullDiskAccessHelper = onDemand(() => import("../account/FullDiskAccessHelper"), "FullDiskAccessHelper");
export const SpineApp = onDemand(() => import("../spine/SpineApp"), "default", NOTHING);

export const NotesView = onDemand(() => import("../notes/NotesView"), "NotesView");
export const DashboardView = onDemand(() => import("../memories/DashboardView"), "DashboardView");
export const MemoriesView = onDemand(() => import("../memories/MemoriesView"), "MemoriesView");
export const ClaudeSetupView = onDemand(() => import("../aiapps/ClaudeSetupView"), "ClaudeSetupView");
export const OpenAiSetupView = onDemand(() => import("../aiapps/OpenAiSetupView"), "OpenAiSetupView");
export const IntegrationsView = onDemand(() => import("../connectors/IntegrationsView"), "IntegrationsView");
export const DictationView = onDemand(() => import("../connectors/DictationView"), "DictationView");
export const MarketplaceView = onDemand(() => import("../marketplace/MarketplaceView"), "MarketplaceView");
export const MarketplaceScreen = onDemand(() => import("../marketplace/MarketplaceScreen"), "MarketplaceScreen");
export const TeamsView = onDemand(() => import("../team/TeamsView"), "TeamsView");
export const TeamMemoryPage = onDemand(() => import("../team/TeamMemoryPage"), "TeamMemoryPage");
export const TeamMembersPage = onDemand(() => import("../team/TeamMembersPage"), "TeamMembersPage");
export const EntitiesView = onDemand(() => import("../entities/EntitiesView"), "EntitiesView");
export const EntityBrowser = onDemand(() => import("../entities/EntityBrowser"), "EntityBrowser");
export const InboxView = onDemand(() => import("../entities/InboxView"), "InboxView");
export const LibraryView = onDemand(() => import("../entities/LibraryView"), "LibraryView");
export const BrainPagesView = onDemand(() => import("../entities/BrainPagesView"), "BrainPagesView");

export const ClassicSettings = onDemand(() => import("../settings/ClassicSettings"), "ClassicSettings", OVERLAY);
export const SupportDialog = onDemand(() => import("../support/SupportDialog"), "SupportDialog", OVERLAY);
export const MemoryMap = onDemand(() => import("../memories/MemoryMap"), "MemoryMap", OVERLAY);
export const BotsMemoryPage = onDemand(() => import("../memories/BotsMemoryPage"), "BotsMemoryPage");

export const DictationMiniRecorder = onDemand(
  () => import("../connectors/DictationMiniRecorder"), "DictationMiniRecorder", NOTHING);
export const AiEngineStatus = onDemand(() => import("../models/AiEngineStatus"), "AiEngineStatus", NOTHING);
export const HealthPill = onDemand(() => import("../memories/HealthPill"), "HealthPill", NOTHING);

/** The screens that screen families open inside one another, handed down by the interface. */
export const OTHER_SCREENS: OtherScreens = {
  NotesView, EntityBrowser, BotsMemoryPage, MarketplaceScreen, TeamMemoryPage, TeamMembersPage, SupportDialog,
  FullDiskAccessHelper,
};
