// The connectors each of the user's AI apps has added. No Tavro tool lets
// one app ask another yet, so there is no switch for it: the block says so.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { AiLogo } from "../../ui";
import { BlockLabel, SettingsRow } from "../blocks/SettingsToggle";
import { reachLine, type SharingState } from "./sharingText";
import "../blocks/apps.css";

export const NO_ASKING_LINE = "Each AI app reads only through its own connectors: Tavro cannot pass a question from one app to another yet.";
const APPS = [
  { key: "claude_code", title: "Claude Code", logo: "claude" },
  { key: "codex", title: "Codex", logo: "codex" },
  { key: "grok", title: "Grok CLI", logo: "grok" },
];

export function ConnectorSharingBlock({ call = callBotsRoute }: { call?: BotsCall }) {
  const [state, setState] = useState<SharingState | null>(null);

  useEffect(() => {
    let gone = false;
    call("bots_bridge_get").then((answer: SharingState) => !gone && setState(answer ?? {}), () => {});
    return () => {
      gone = true;
    };
  }, [call]);

  if (!state) return null;
  return (
    <section className="b-block" aria-label="Share connectors between AI apps">
      <BlockLabel>Connectors of your AI apps</BlockLabel>
      <p className="b-line">{NO_ASKING_LINE}</p>
      {APPS.map((app) => (
        <SettingsRow key={app.key} title={<><AiLogo ai={app.logo} size={16} /> {app.title}</>} line={reachLine(state.reach?.[app.key])} />
      ))}
    </section>
  );
}

export function Tip({ text }: { text: string }) {
  return <span className="b-tip" role="note" title={text} aria-label={text}>?</span>;
}
