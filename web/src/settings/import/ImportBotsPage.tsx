// The Import bots page of the bots settings: switched off when the admin's
// model policy says so, else the import card with one flow per source.
import { useEffect, useState } from "react";
import { api, callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsPage, SettingsRow } from "../blocks/SettingsToggle";
import { Tip } from "../elsewhere/ConnectorSharingBlock";
import { GrokBotFlow } from "./GrokBotFlow";
import { type FlowHost, flowOf, importSwitchedOff, type Routine, type SourceId } from "./importText";
import { LocalScanFlow } from "./LocalScanFlow";
import { PasteFlow } from "./PasteFlow";
import { RoutinesMade } from "./RoutinesMade";
import { SinglePaste } from "./SinglePaste";
import { SourceRows } from "./SourceRows";
import type { CopyText } from "./useCopyFlag";
import "./import.css";

type Seams = { call?: BotsCall; open?: (url: string) => Promise<unknown>; copy?: CopyText };

const LEDE = "Bring your Grok Bot agents into Tavro, or turn your Claude skills and agents into bots. Run it again whenever you add more. Bots already in Tavro are skipped, never copied twice.";

export function ImportBotsPage({ call = callBotsRoute, open = (url) => Promise.resolve(api.openExternal(url)), copy }: Seams) {
  const [gate, setGate] = useState<"looking" | "off" | "on">("looking");
  useEffect(() => {
    let gone = false;
    call("bots_model_get", {}).then((answer) => !gone && setGate(importSwitchedOff(answer) ? "off" : "on"), () => {});
    return () => {
      gone = true;
    };
  }, [call]);
  return (
    <SettingsPage title="Import bots" lede={LEDE}>
      {gate === "looking" ? <p className="imp-dim">Looking...</p>
        : gate === "off" ? <p>Importing from other AI apps is switched off by your admin.</p>
        : <ImportCard call={call} open={open} copy={copy} />}
    </SettingsPage>
  );
}

function ImportCard({ call, open, copy }: Required<Omit<Seams, "copy">> & { copy?: CopyText }) {
  const [chosen, setChosen] = useState<SourceId | null>(null);
  const [grokScans, setGrokScans] = useState(0);
  const [status, setStatus] = useState<string | null>(null);
  const [routines, setRoutines] = useState<Routine[]>([]);
  const host: FlowHost = { call, say: setStatus, showRoutines: setRoutines };

  const choose = (id: SourceId) => {
    setStatus(null);
    setRoutines([]);
    if (id === "grok_bot") setGrokScans((n) => n + 1);
    setChosen(id);
  };
  const flow = chosen && flowOf(chosen);
  return (
    <div className="card imp-card">
      <BlockLabel>
        Bring in bots{" "}
        <Tip text="Tavro copies each bot's name and instructions. Nothing changes in the other app. A copy runs on your Tavro default, not on its old cloud computer." />
      </BlockLabel>
      <SettingsRow title="Copy your bots into Tavro"
        line="From Claude, ChatGPT, Codex, Grok Bot, Hermes or OpenClaw. You review everything before it is saved. Bots already in Tavro show as Already here and are skipped." />
      <SourceRows chosen={chosen} choose={choose} />
      {flow === "grok" && <GrokBotFlow key={`grok-${grokScans}`} host={host} open={open} copy={copy} />}
      {flow === "local" && <LocalScanFlow key={chosen} source={chosen as string} host={host} />}
      {flow === "paste" && <PasteFlow key={chosen} kind={chosen as string} host={host} copy={copy} />}
      {flow === "single" && <SinglePaste host={host} />}
      <RoutinesMade routines={routines} call={call} say={setStatus} />
      {status && <p className="b-status-line" role="status">{status}</p>}
    </div>
  );
}
