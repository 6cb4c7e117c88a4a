// The "Apps and tools" page: the apps the bots can use through Claude, the
// apps brought over from other AI tools, and the way to import bots. Inside
// the Apps dialog the same page shows as a sheet with two tabs.
import { useEffect, useRef, useState } from "react";
import { callBotsRoute, startOn } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsPage, SettingsRow } from "../blocks/SettingsToggle";
import { MemoryInAppsBlock } from "../elsewhere/MemoryInAppsBlock";
import { appName, claudeAppLine, claudeTone, type ClaudeApp, isConnected, isWebConnector, needsSignIn } from "./appsText";
import { ClaudeAppsTab } from "./ClaudeAppsTab";
import { ImportedAppsBlock } from "./ImportedAppsBlock";
import { useClaudeApps } from "./useClaudeApps";
import "../blocks/apps.css";

// A change among the brought-over apps reaches the Claude list once the server has started it.
const RELOAD_AFTER_CHANGE_MS = 1500;

export type AppsToolsPageProps = {
  onOpenSection?: (key: string) => void;
  sheet?: boolean;
  call?: BotsCall;
  aiAppsOk?: boolean | null;
};

export function AppsToolsPage({ sheet = false, ...rest }: AppsToolsPageProps) {
  return sheet ? <AppsSheet {...rest} /> : <AppsFullPage {...rest} />;
}

function AppsFullPage({ onOpenSection, call = callBotsRoute, aiAppsOk = null }: Omit<AppsToolsPageProps, "sheet">) {
  const claude = useClaudeApps(call);
  const later = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(later.current), []);
  const changed = () => {
    clearTimeout(later.current);
    later.current = setTimeout(() => claude.reload(false), RELOAD_AFTER_CHANGE_MS);
  };
  const apps = claude.apps;
  const row = (app: ClaudeApp) => {
    const button = isWebConnector(app) && !isConnected(app)
      ? <button type="button" className="btn" onClick={claude.connectInBrowser}>Connect</button>
      : !isConnected(app) && !needsSignIn(app)
        ? <button type="button" className="btn" onClick={() => claude.reload(true)}>Retry</button> : undefined;
    return (
      <SettingsRow key={app.name} title={<><span className={`b-dot ${claudeTone(app)}`} aria-hidden="true" />{appName(app.name)}</>}
        line={claudeAppLine(app)}>
        {button}
      </SettingsRow>
    );
  };
  return (
    <SettingsPage title="Apps and tools"
      lede="Your bots can use the apps you connected in Claude, like Gmail, Calendar and Notion. Add or remove them in Claude and they show up here.">
      <BlockLabel>
        Apps your bots can use{" "}
        <button type="button" className="link" onClick={() => claude.reload(true)}>Refresh</button>
      </BlockLabel>
      {apps === null ? <p className="b-note">Looking at your Claude Code…</p>
        : apps.servers.length === 0 ? <p className={apps.error ? "b-error" : "b-note"}>{apps.error ?? "No apps connected yet."}</p>
          : apps.servers.map(row)}
      <ImportedAppsBlock call={call} onChanged={changed} />
      {aiAppsOk === true && onOpenSection && (
        <>
          <BlockLabel>Import bots</BlockLabel>
          <SettingsRow title="Bring in bots from Grok Bot or skills from Claude"
            line="Their instructions, memory and routines come with them. Nothing is removed where they came from.">
            <button type="button" className="btn" onClick={() => onOpenSection("import")}>Import</button>
          </SettingsRow>
        </>
      )}
    </SettingsPage>
  );
}

type Tab = "bots" | "memory";

function AppsSheet({ onOpenSection, call = callBotsRoute, aiAppsOk = null }: Omit<AppsToolsPageProps, "sheet">) {
  const [tab, setTab] = useState<Tab>(() => (startOn() === "memory" ? "memory" : "bots"));
  const picked = useRef(false);
  useEffect(() => {
    if (tab !== "bots") return;
    let gone = false;
    // Someone with no bots yet came for the memory offer.
    call("bots_list").then((answer: { bots?: unknown } | null) => {
      if (!gone && !picked.current && Array.isArray(answer?.bots) && answer.bots.length === 0) setTab("memory");
    }, () => {});
    return () => {
      gone = true;
    };
  }, [call]);
  const choose = (next: Tab) => {
    picked.current = true;
    setTab(next);
  };
  return (
    <div className="b-page b-sheet">
      <h2>Apps</h2>
      <div className="b-tabs" role="tablist" aria-label="Apps">
        <button type="button" role="tab" aria-selected={tab === "bots"} onClick={() => choose("bots")}>Your bots use</button>
        <button type="button" role="tab" aria-selected={tab === "memory"} onClick={() => choose("memory")}>Your memory in other AIs</button>
      </div>
      <div role="tabpanel">
        {tab === "bots" ? <ClaudeAppsTab call={call} onOpenSection={onOpenSection} />
          : <MemoryInAppsBlock call={call} aiAppsOk={aiAppsOk} sheet />}
      </div>
    </div>
  );
}
