// The "Taskel" page: connect the ticket and AI-time tracker with a personal
// token, switch the logging of the bots' work on and off, replace the token
// or disconnect. The server keeps the token; the page only ever sees its end.
import { type KeyboardEvent, useEffect, useState } from "react";
import { api, callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { keyHolderText, platformWords } from "../../ui";
import { SettingsPage, SettingsRow, SettingsToggle } from "../blocks/SettingsToggle";
import "../blocks/apps.css";

type TaskelState = { connected?: boolean; enabled?: boolean; user?: { name?: string | null } | null; hint?: string | null; app_url?: string | null; holder?: "keyring" | "file" | null };

const SWITCH = "Log bot work to Taskel";
const TASKEL_DEFAULT_URL = "https://taskel.app";
const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export function TaskelPage({ call = callBotsRoute, open = (url: string) => Promise.resolve(api.openExternal(url)) }: {
  call?: BotsCall;
  open?: (url: string) => Promise<unknown>;
}) {
  const [state, setState] = useState<TaskelState | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [token, setToken] = useState("");
  const [replacing, setReplacing] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const words = platformWords();

  useEffect(() => {
    let gone = false;
    call("bots_taskel_get").then((answer: TaskelState) => !gone && setState(answer ?? {}), (e) => !gone && setError(messageOf(e)))
      .finally(() => !gone && setLoaded(true));
    return () => {
      gone = true;
    };
  }, [call]);

  const send = async (args: { enabled: boolean } | { token: string } | { disconnect: true }) => {
    setBusy(true);
    setError(null);
    try {
      const answer = (await call("bots_taskel_set", args)) as TaskelState;
      setState(answer ?? {});
      setToken("");
      setReplacing(false);
    } catch (e) {
      setError(messageOf(e));
    } finally {
      setBusy(false);
    }
  };
  const connect = () => {
    if (token.trim() !== "" && !busy) void send({ token });
  };
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      connect();
    }
  };

  const base = (state?.app_url || TASKEL_DEFAULT_URL).replace(/\/+$/, "");
  const name = state?.user?.name;
  return (
    <SettingsPage title="Taskel"
      lede="Log your bots' work to Taskel, your team's ticket and AI-time tracker. Each chat thread and each routine becomes one ticket with its AI time, and bots can look back at their past tickets. Tavro does the logging itself, so it costs your bots no extra tokens.">
      {loaded && (state?.connected && !replacing ? (
        <>
          <SettingsRow title={SWITCH} line={`${name ? `As ${name}. ` : ""}Tickets are tagged tavro and assigned to you.`}>
            <SettingsToggle on={state.enabled === true} label={SWITCH} disabled={busy} onChange={(on) => void send({ enabled: on })} />
          </SettingsRow>
          <SettingsRow title={<><span className="b-tick" aria-hidden="true">✓</span>{`Token saved${state.hint ? `, ends in ${state.hint}` : ""}. ${keyHolderText(state.holder, words.keyStore) ?? ""}`.trim()}</>}>
            <button type="button" className="link" onClick={() => setReplacing(true)}>Replace</button>
            <button type="button" className="link" disabled={busy} onClick={() => void send({ disconnect: true })}>Disconnect</button>
          </SettingsRow>
        </>
      ) : (
        <div className="b-token-form">
          <div className="b-actions">
            <input type="password" className="b-set-field" aria-label="Taskel token" autoComplete="off" value={token}
              placeholder="Paste your personal Taskel token" onChange={(e) => setToken(e.target.value)} onKeyDown={onKey} />
            <button type="button" className="btn" disabled={busy || token.trim() === ""} onClick={connect}>{busy ? "Checking…" : "Connect"}</button>
            {replacing && (
              <button type="button" className="btn" onClick={() => {
                setReplacing(false);
                setToken("");
              }}>Cancel</button>
            )}
          </div>
          <p className="b-note">
            Personal tokens start with tsk_. Make one on{" "}
            <button type="button" className="link" onClick={() => void open(`${base}/settings/token`).catch(() => {})}>Taskel's token page</button>
            {`. It stays on this ${words.machine} and only ever goes to Taskel.`}
          </p>
        </div>
      ))}
      {error && <p className="b-error" role="alert">{error}</p>}
    </SettingsPage>
  );
}
