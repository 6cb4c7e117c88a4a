// The classic shell's sidebar: the areas of the program and its tools.
import { PAGE_EVENTS, sendPageEvent } from "../api/pageEvents";
import type { AiMode, Theme } from "../api/preferences";
import { BrandWordmark } from "../ui/BrandMarks";
import { IconChevron, IconMoon, IconSearch, IconSun } from "../ui/Icon";
import { shortcutLabel } from "../ui/platformWording";
import { BRAIN_VIEWS, type ClassicView, sidebarViews } from "./classicNav";
import { AiEngineStatus, DictationMiniRecorder, HealthPill } from "./screens";

type Props = {
  view: string;
  select: (view: string) => void;
  botsFirst: boolean;
  onBackToBots?: () => void;
  memoryOpen: boolean;
  toggleMemory: () => void;
  openSearch: () => void;
  openSupport: () => void;
  openSettings: () => void;
  updateKnown: boolean;
  theme: Theme;
  setTheme: (theme: Theme) => void;
  root: string | null;
  aiMode?: AiMode;
  setAiMode?: (mode: AiMode) => void;
  brain?: string;
  setBrain?: (brain: string) => void;
  go?: (target: string) => void;
};

function Entry({ item, view, select }: { item: ClassicView; view: string; select: (v: string) => void }) {
  const current = item.id === view;
  return (
    <button type="button" className={`nav-entry${current ? " nav-current" : ""}`} aria-current={current ? "page" : undefined}
      onClick={() => select(item.id)}>
      {item.label}
    </button>
  );
}

export function ClassicSidebar(p: Props) {
  return (
    <nav className="classic-sidebar" aria-label="Tavro">
      <div className="sidebar-logo"><BrandWordmark size={22} /></div>
      {p.botsFirst && p.onBackToBots && (
        <button type="button" className="nav-entry nav-back" onClick={p.onBackToBots}>
          <IconChevron dir="left" size={14} /> Back to bots
        </button>
      )}
      <button type="button" className="sidebar-search" onClick={p.openSearch}>
        <IconSearch size={14} /> <span>Search…</span> <kbd>{shortcutLabel("K")}</kbd>
      </button>
      {sidebarViews(p.botsFirst).map((item) => <Entry key={item.id} item={item} view={p.view} select={p.select} />)}
      <button type="button" className="nav-group" aria-expanded={p.memoryOpen} onClick={p.toggleMemory}>
        <IconChevron dir={p.memoryOpen ? "down" : "right"} size={12} /> Brain
      </button>
      {p.memoryOpen && BRAIN_VIEWS.map((item) => <Entry key={item.id} item={item} view={p.view} select={p.select} />)}
      <div className="sidebar-foot">
        {p.brain !== undefined && p.setBrain && p.go && (
          <HealthPill brain={p.brain} setBrain={p.setBrain} aiMode={p.aiMode ?? "local"} go={p.go} />
        )}
        {p.view !== "dictation" && <DictationMiniRecorder root={p.root} />}
        {p.updateKnown && (
          <button type="button" className="nav-entry nav-update" title="A new version of Tavro is ready - click to update"
            onClick={() => sendPageEvent(PAGE_EVENTS.openUpdate)}>
            Update available
          </button>
        )}
        <AiEngineStatus aiMode={p.aiMode} setAiMode={p.setAiMode} />
        <button type="button" className="nav-entry" onClick={p.openSupport}>Contact support</button>
        <button type="button" className="nav-entry" onClick={p.openSettings}>Settings</button>
        <button type="button" className="nav-entry"
          onClick={() => p.setTheme(p.theme === "dark" ? "light" : "dark")}>
          {p.theme === "dark" ? <IconSun size={14} /> : <IconMoon size={14} />}
          {p.theme === "dark" ? " Switch to light mode" : " Switch to dark mode"}
        </button>
      </div>
    </nav>
  );
}
