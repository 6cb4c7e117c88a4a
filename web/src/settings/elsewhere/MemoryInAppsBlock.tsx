// The memory offered to the AI apps the user already has: how to add Tavro
// to each of them, and, when AI apps may be used, the Grok Bot links.
import { callBotsRoute } from "../../api";
import { ConnectAiApps } from "../../aiapps/ConnectAiApps";
import { useMcpSetup } from "../../aiapps/useMcpSetup";
import type { BotsCall } from "../../api/commandCall";
import { ErrorBoundary } from "../../ui";
import { BlockLabel, SettingsPage } from "../blocks/SettingsToggle";
import { GrokBotBlock } from "./GrokBotBlock";
import "../blocks/apps.css";

export function MemoryInAppsBlock({ aiAppsOk, sheet = false, call = callBotsRoute }: {
  aiAppsOk: boolean | null;
  sheet?: boolean;
  call?: BotsCall;
}) {
  const setup = useMcpSetup();
  return (
    <div className="b-memory-apps">
      {!sheet && <BlockLabel>Use Tavro memory in your AI apps</BlockLabel>}
      <ErrorBoundary label="AI apps">
        <ConnectAiApps config={setup.config} configText={setup.configText} instructions={setup.instructions}
          includeOpenClaw compact variant={sheet ? "sheet" : undefined} />
      </ErrorBoundary>
      {aiAppsOk === true && <GrokBotBlock call={call} />}
    </div>
  );
}

export function MemoryElsewherePage({ aiAppsOk, call }: { aiAppsOk: boolean | null; call?: BotsCall }) {
  return (
    <SettingsPage title="Your memory in other AIs"
      lede="Your memories inside the AI apps you already use. Each app asks Tavro when it needs something you know.">
      <MemoryInAppsBlock aiAppsOk={aiAppsOk} call={call} />
    </SettingsPage>
  );
}
