// The older main interface: a sidebar with the program's areas, the current
// view, and the overlays each in its own error boundary.
import { type ReactNode, useCallback, useEffect, useState } from "react";
import { api } from "../api/apiObject";
import { PAGE_EVENTS } from "../api/pageEvents";
import { type AiMode, queryParam, readStored, type Theme, writeStored } from "../api/preferences";
import { appVersion } from "../api/updates";
import { QuickCapture } from "../notes/capture/QuickCapture";
import { SearchPalette } from "../notes/search/SearchPalette";
import { ErrorBoundary } from "../ui/ErrorBoundary";
import { isBrainView, MEMORY_OPEN_KEY } from "./classicNav";
import { ClassicSidebar } from "./ClassicSidebar";
import { ComingSoonDialog, type SoonTopic } from "./ComingSoonDialog";
import {
  BrainPagesView, ClassicSettings, ClaudeSetupView, DashboardView, DictationView, EntitiesView, InboxView,
  IntegrationsView, LibraryView, MarketplaceView, MemoriesView, MemoryMap, NotesView, OpenAiSetupView, SupportDialog,
  TeamsView,
} from "./screens";
import { useKnownUpdate } from "./TitleBar";

export type ClassicShellProps = {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  brain?: string;
  setBrain?: (brain: string) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  replayOnboarding: () => void;
  initialView: string | null;
  botsFirst: boolean;
  onBackToBots?: () => void;
};

export const FORCED_ERROR = "Forced render error (dry-run proof of the error boundary).";

function ForcedError(): ReactNode {
  throw new Error(FORCED_ERROR);
}

const soonTopic = (value: string | null): SoonTopic | null =>
  value === "integrations" || value === "marketplace" ? value : null;

export function ClassicShell(props: ClassicShellProps) {
  const [view, setView] = useState(() => queryParam("view") || props.initialView || "notes");
  const [forceError] = useState(() => queryParam("forceError"));
  const [openNote, setOpenNote] = useState<string | null>(() => queryParam("note"));
  const [tagFilter, setTagFilter] = useState<string | null>(null);
  const [memoryOpen, setMemoryOpen] = useState(() => isBrainView(view) || readStored(MEMORY_OPEN_KEY) !== "0");
  const [settingsTab, setSettingsTab] = useState<string | null>(() => queryParam("settings"));
  const [soon, setSoon] = useState<SoonTopic | null>(() => soonTopic(queryParam("soon")));
  const [palette, setPalette] = useState(false);
  const [capture, setCapture] = useState(false);
  const [support, setSupport] = useState(false);
  const [map, setMap] = useState(false);
  const [home, setHome] = useState<string | null>(null);
  const [version, setVersion] = useState("");
  const updateKnown = useKnownUpdate(false);

  const go = useCallback((target: string) => {
    if (target === "settings") setSettingsTab("general");
    else if (target === "graph") setMap(true);
    else if (target === "capture") setCapture(true);
    else if (target) setView(target);
  }, []);

  useEffect(() => {
    let alive = true;
    api.roots().then((r: { home?: string } | null) => alive && typeof r?.home === "string" && setHome(r.home), () => {});
    void appVersion().then((v) => alive && setVersion(v));
    const navigate = (e: Event) => go((e as CustomEvent).detail?.view);
    const settings = (e: Event) => setSettingsTab((e as CustomEvent).detail?.tab || "general");
    const keys = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const key = e.key.toLowerCase();
      if (key === "k") {
        e.preventDefault();
        setPalette((open) => !open);
      } else if (key === "c" && e.shiftKey) {
        e.preventDefault();
        setCapture(true);
      }
    };
    window.addEventListener(PAGE_EVENTS.navigate, navigate);
    window.addEventListener(PAGE_EVENTS.openSettings, settings);
    window.addEventListener("keydown", keys);
    return () => {
      alive = false;
      window.removeEventListener(PAGE_EVENTS.navigate, navigate);
      window.removeEventListener(PAGE_EVENTS.openSettings, settings);
      window.removeEventListener("keydown", keys);
    };
  }, [go]);

  const toggleMemory = () => {
    writeStored(MEMORY_OPEN_KEY, memoryOpen ? "0" : "1");
    setMemoryOpen(!memoryOpen);
  };

  const viewProps = { go };
  const openNoteInNotes = (path: string) => {
    setOpenNote(path);
    setView("notes");
  };
  const renderView = (): ReactNode => {
    if (forceError === view) return <ForcedError />;
    switch (view) {
      case "dashboard": return <DashboardView {...viewProps} />;
      case "claude": return <ClaudeSetupView {...viewProps} />;
      case "openai": return <OpenAiSetupView {...viewProps} onOpenSrc={openNoteInNotes} />;
      case "integrations": return <IntegrationsView {...viewProps} />;
      case "marketplace": return <MarketplaceView {...viewProps} />;
      case "team": return <TeamsView {...viewProps} />;
      case "dictation": return <DictationView {...viewProps} root={home} onOpenSrc={openNoteInNotes} />;
      case "memories": return <MemoriesView {...viewProps} onOpenSrc={openNoteInNotes} />;
      case "entities": return <EntitiesView {...viewProps} onOpenSrc={openNoteInNotes} />;
      case "inbox": return <InboxView {...viewProps} />;
      case "library": return <LibraryView {...viewProps} />;
      case "brain": return <BrainPagesView {...viewProps} onOpenSrc={openNoteInNotes} />;
      default:
        return (
          <NotesView root={home ?? ""} openNotePath={openNote} setOpenNotePath={setOpenNote} tagFilter={tagFilter}
            setTagFilter={setTagFilter} openPalette={() => setPalette(true)} />
        );
    }
  };

  return (
    <div className="classic-shell">
      <ClassicSidebar view={view} select={setView} botsFirst={props.botsFirst} onBackToBots={props.onBackToBots}
        memoryOpen={memoryOpen} toggleMemory={toggleMemory} openSearch={() => setPalette(true)}
        openSupport={() => setSupport(true)} openSettings={() => setSettingsTab("general")} updateKnown={updateKnown}
        theme={props.theme} setTheme={props.setTheme} root={home}
        aiMode={props.aiMode} setAiMode={props.setAiMode} brain={props.brain} setBrain={props.setBrain} go={go} />
      <main className="classic-content">
        <ErrorBoundary label="This view" resetKeys={view}>{renderView()}</ErrorBoundary>
      </main>
      {palette && (
        <ErrorBoundary label="Search" onReset={() => setPalette(false)}>
          <SearchPalette root={home} onClose={() => setPalette(false)} go={(t) => { setPalette(false); go(t); }}
            openNote={(path) => { setPalette(false); setOpenNote(path); setView("notes"); }} />
        </ErrorBoundary>
      )}
      {capture && (
        <ErrorBoundary label="Quick capture" onDismiss={() => setCapture(false)}>
          <QuickCapture root={home} onClose={() => setCapture(false)} />
        </ErrorBoundary>
      )}
      {support && (
        <ErrorBoundary label="Contact support" onReset={() => setSupport(false)}>
          <SupportDialog version={version} onClose={() => setSupport(false)} />
        </ErrorBoundary>
      )}
      {settingsTab !== null && (
        <ErrorBoundary label="Settings" resetKeys={settingsTab}>
          {forceError === "settings" ? <ForcedError /> : (
            <ClassicSettings tab={settingsTab} setTab={setSettingsTab} onClose={() => setSettingsTab(null)}
              replayOnboarding={props.replayOnboarding} theme={props.theme} setTheme={props.setTheme} aiMode={props.aiMode}
              setAiMode={props.setAiMode} />
          )}
        </ErrorBoundary>
      )}
      {map && (
        <ErrorBoundary label="Memory map" onReset={() => setMap(false)}>
          <MemoryMap onClose={() => setMap(false)} onOpenSrc={openNoteInNotes} />
        </ErrorBoundary>
      )}
      {soon && (
        <ErrorBoundary label="Coming soon" onReset={() => setSoon(null)}>
          <ComingSoonDialog topic={soon} onClose={() => setSoon(null)} />
        </ErrorBoundary>
      )}
    </div>
  );
}
