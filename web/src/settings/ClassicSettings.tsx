// The settings dialog of the classic interface: a column of tabs and a pane
// that scrolls on its own. As a modal it lies over the whole window; inline
// it fills the page that holds it, with a chosen subset of its tabs.
import { type ReactNode, useEffect, useState } from "react";
import { AccountSection } from "../account/AccountSection";
import { api } from "../api/apiObject";
import type { AiMode, Theme } from "../api/preferences";
import { AiAccessPanel } from "../aiapps/AiAccessPanel";
import { type Agent, agentsProblem, normaliseAgents } from "./classic/agents";
import { AgentsTab } from "./classic/AgentsTab";
import { quietly } from "./classic/answers";
import { AutomationsTab } from "./classic/AutomationsTab";
import { CloudSyncSection } from "./classic/CloudSyncSection";
import { GeneralTab } from "./classic/GeneralTab";
import "./classic/classic.css";

export type ClassicSettingsProps = {
  onClose: () => void;
  theme: Theme;
  setTheme: (theme: Theme) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  tab: string;
  setTab: (tab: string) => void;
  replayOnboarding: () => void;
  onAuthChanged?: () => void;
  inline?: boolean;
  onlyTabs?: readonly string[] | null;
};

export const CLASSIC_TABS: readonly { key: string; label: string }[] = [
  { key: "general", label: "General" },
  { key: "account", label: "Account" },
  { key: "agents", label: "Agents" },
  { key: "automations", label: "Automations" },
  { key: "access", label: "AI access" },
  { key: "cloudsync", label: "Cloud sync" },
];

/** The tabs shown: all of them, or only those named. */
export const shownTabs = (onlyTabs: readonly string[] | null | undefined) =>
  onlyTabs ? CLASSIC_TABS.filter((t) => onlyTabs.includes(t.key)) : CLASSIC_TABS;

export function ClassicSettings(props: ClassicSettingsProps) {
  const { tab, setTab, onClose, inline = false } = props;
  const tabs = shownTabs(props.onlyTabs);
  const [agents, setAgents] = useState<Agent[]>([]);
  const [agentsError, setAgentsError] = useState<string | null>(null);
  const replaceAgents = (list: Agent[], problem: string | null) => {
    setAgents(list);
    setAgentsError(problem);
  };

  useEffect(() => {
    const first = tabs[0]?.key ?? "general";
    if (!tabs.some((t) => t.key === tab) && tab !== first) setTab(first);
  }, [tab, tabs, setTab]);

  useEffect(() => {
    let shown = true;
    void quietly(() => api.listAgents()).then((answer) => {
      if (shown) replaceAgents(normaliseAgents(answer) ?? [], agentsProblem(answer));
    });
    return () => {
      shown = false;
    };
  }, []);

  const content = (): ReactNode => {
    switch (tab) {
      case "general":
        return <GeneralTab theme={props.theme} setTheme={props.setTheme} aiMode={props.aiMode} setAiMode={props.setAiMode}
          replayOnboarding={props.replayOnboarding} />;
      case "account": return <AccountSection onAuthChanged={props.onAuthChanged} />;
      case "agents": return <AgentsTab agents={agents} problem={agentsError} replace={replaceAgents} />;
      case "automations": return <AutomationsTab />;
      case "access": return <AiAccessPanel showApps={false} />;
      case "cloudsync": return <CloudSyncSection />;
      default: return null;
    }
  };
  const shown = tabs.some((t) => t.key === tab);

  const frame = (
    <div className={inline ? "cl-frame cl-inline" : "cl-frame overlay-card cl-modal"} role={inline ? undefined : "dialog"}
      aria-label="Settings">
      <nav className="cl-tabs" aria-label="Settings tabs">
        {!inline && <h2>Settings</h2>}
        {tabs.map((t) => (
          <button key={t.key} type="button" className={t.key === tab ? "cl-tab on" : "cl-tab"}
            aria-current={t.key === tab ? "page" : undefined} onClick={() => setTab(t.key)}>{t.label}</button>
        ))}
        {!inline && <button type="button" className="btn cl-close-bottom" onClick={onClose}>Close</button>}
      </nav>
      <div className="cl-pane">{shown && content()}</div>
      {!inline && (
        <button type="button" className="cl-close" aria-label="Close settings" title="Close" onClick={onClose}>✕</button>
      )}
    </div>
  );
  if (inline) return frame;
  return (
    <div className="overlay cl-layer" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      {frame}
    </div>
  );
}
