// The switch that lets the user's AI apps ask each other for what one of
// them can read, with the connectors each app has added.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { AiLogo } from "../../ui";
import { BlockLabel, SettingsRow, SettingsToggle } from "../blocks/SettingsToggle";
import { reachLine, type SharingState } from "./sharingText";
import "../blocks/apps.css";

const SWITCH = "Let my AI apps ask each other";
const APPS = [
  { key: "claude_code", title: "Claude Code", logo: "claude" },
  { key: "codex", title: "Codex", logo: "codex" },
  { key: "grok", title: "Grok CLI", logo: "grok" },
];

export function ConnectorSharingBlock({ call = callBotsRoute }: { call?: BotsCall }) {
  const [state, setState] = useState<SharingState | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let gone = false;
    call("bots_bridge_get").then((answer: SharingState) => !gone && setState(answer ?? {}), () => {});
    return () => {
      gone = true;
    };
  }, [call]);

  if (!state) return null;
  const flip = async () => {
    setBusy(true);
    setError(null);
    try {
      const answer = (await call("bots_bridge_set", { on: !state.on })) as SharingState;
      setState((now) => ({ ...now, ...answer }));
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="b-block" aria-label="Share connectors between AI apps">
      <BlockLabel>
        Share connectors between AI apps{" "}
        <Tip text="Each AI app keeps its own sign-ins. When this is on, an AI connected to Tavro can ask another one to read from an app it lacks. Tavro passes the answer back and never sees the sign-in." />
      </BlockLabel>
      <SettingsRow title={SWITCH} line="Read only, and it uses the subscription of the app being asked.">
        <SettingsToggle on={state.on === true} label={SWITCH} disabled={busy} onChange={() => void flip()} />
      </SettingsRow>
      {APPS.map((app) => (
        <SettingsRow key={app.key} title={<><AiLogo ai={app.logo} size={16} /> {app.title}</>} line={reachLine(state.reach?.[app.key])} />
      ))}
      {error && <p className="b-error" role="alert">{error}</p>}
    </section>
  );
}

export function Tip({ text }: { text: string }) {
  return <span className="b-tip" role="note" title={text} aria-label={text}>?</span>;
}
