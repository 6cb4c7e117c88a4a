// The screens that one screen family opens inside another: the notes view in
// a bot's files, the memory page in settings, the support dialog. The shell
// hands them down with the props their openers give, so no screen family
// imports another's screens, and a screen that loads on first use stays so.
import { type ComponentType, createContext, type ReactNode, useContext } from "react";
import type { BotsCall } from "../api/commandCall";
import type { ShowToast } from "./toast";

export type OtherScreens = {
  NotesView: ComponentType<{
    root: string;
    openNotePath: string | null;
    setOpenNotePath: (path: string | null) => void;
    tagFilter: string | null;
    setTagFilter: (tag: string | null) => void;
    openPalette?: () => void;
    scoped?: boolean;
  }>;
  EntityBrowser: ComponentType<{ onOpenSrc: (path: string) => void }>;
  BotsMemoryPage: ComponentType<Record<string, never>>;
  MarketplaceScreen: ComponentType<{
    call: BotsCall;
    toast: ShowToast;
    signIn: () => void;
    onInstalled: (installedId: string) => void;
    onOpenBot: (installedId: string) => void;
  }>;
  TeamMemoryPage: ComponentType<{ onOpenMembers: () => void }>;
  TeamMembersPage: ComponentType<{ onOpenTeamBrain: () => void }>;
  SupportDialog: ComponentType<{ onClose: () => void; version: string; initialType?: "help" | "bug" }>;
  FullDiskAccessHelper: ComponentType<{ onDone: () => void }>;
};

const NAMES: Record<keyof OtherScreens, true> = {
  NotesView: true, EntityBrowser: true, BotsMemoryPage: true, MarketplaceScreen: true,
  TeamMemoryPage: true, TeamMembersPage: true, SupportDialog: true, FullDiskAccessHelper: true,
};

function notHandedDown(name: string): ComponentType<object> {
  return function NotHandedDown(): never {
    throw new Error(`${name} opens only where the shell hands the screens down.`);
  };
}

/** Stand-ins that fail loudly when shown: a screen opened outside the shell is a fault, not an empty box. */
export const NO_OTHER_SCREENS = Object.fromEntries(
  Object.keys(NAMES).map((name) => [name, notHandedDown(name)]),
) as unknown as OtherScreens;

const OtherScreensContext = createContext<OtherScreens>(NO_OTHER_SCREENS);

export function OtherScreensProvider({ screens, children }: { screens: OtherScreens; children: ReactNode }) {
  return <OtherScreensContext.Provider value={screens}>{children}</OtherScreensContext.Provider>;
}

export function useOtherScreens(): OtherScreens {
  return useContext(OtherScreensContext);
}
