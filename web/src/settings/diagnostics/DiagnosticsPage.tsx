// The "Diagnostics" page: what Tavro sees on this computer when a bot will
// not run, and a cleaned report of it for support. Nothing here uses a model.
import { useCallback, useEffect, useRef, useState } from "react";
import { appVersion, callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsPage, SettingsRow } from "../blocks/SettingsToggle";
import { cleanText } from "./cleanText";
import {
  type AccountsList, type AgentsFacts, type AiApp, type CloudFacts, type Described, type Failure, type LocalFacts,
  accountLine, appState, cloudWords, errorWords, searchPathWords, sizeText, systemName,
} from "./diagnosticsFacts";
import { supportReport } from "./supportReport";
import "./diagnostics.css";

const NO_ENGINE = "Not available while the local engine is not answering.";
const NOTE_MS = 4000;

type Fact<T> = { value: T | null; error: string | null; loading: boolean };
const loading = <T,>(): Fact<T> => ({ value: null, error: null, loading: true });

export type DiagnosticsSeams = {
  call?: BotsCall;
  version?: () => Promise<string>;
  copy?: (text: string) => Promise<void>;
  now?: () => number;
  timeouts?: { local: number; agents: number; cloud: number };
};

const TIMEOUTS = { local: 8000, agents: 60000, cloud: 8000 };

function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("No answer in time")), ms);
    promise.then((v) => { clearTimeout(timer); resolve(v); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

const Tone = ({ d }: { d: Described }) => <span className={`b-tone ${d.tone}`}>{d.words}</span>;

export function failureAge(at: number | string | undefined, now: number): string {
  const time = at === undefined ? NaN : new Date(at).getTime();
  if (Number.isNaN(time)) return "";
  const minutes = Math.floor((now - time) / 60000);
  if (minutes < 1) return "now";
  if (minutes < 60) return `${minutes}m`;
  if (minutes < 1440) return `${Math.floor(minutes / 60)}h`;
  if (minutes < 10080) return `${Math.floor(minutes / 1440)}d`;
  return new Date(time).toLocaleDateString(undefined, { month: "short", day: "numeric" });
}

function AppRow({ app, accounts, home }: { app: AiApp; accounts: AccountsList; home?: string }) {
  const state = appState(app.state);
  const account = accountLine(app, accounts);
  const facts = [app.version ? `Version ${app.version}` : "", account].filter(Boolean).join(" · ");
  const line = facts || (app.found ? "Version unknown" : "Not found in the folders Tavro searches");
  const path = app.path ? cleanText(app.path, home) : "";
  const troubled = app.state !== "ready" && app.state !== "not_found";
  const fix = app.fix?.label && app.state !== "ready" && app.state !== "not_found" ? app.fix : null;
  return (
    <SettingsRow title={<>{app.name ?? app.engine} <Tone d={state} /></>} line={
      <>
        {line}
        {path && <div className="b-diag-path" title={path}>{path}</div>}
        {troubled && app.reason && <div>{cleanText(app.reason, home)}</div>}
        {fix && <div>{cleanText(fix.label ?? "", home)}{fix.command && <>: <code>{cleanText(fix.command, home)}</code></>}</div>}
      </>
    } />
  );
}

export function DiagnosticsPage({ call = callBotsRoute, version: readVersion = appVersion, copy = (t) => navigator.clipboard.writeText(t),
  now = Date.now, timeouts = TIMEOUTS }: DiagnosticsSeams) {
  const [local, setLocal] = useState<Fact<LocalFacts>>(loading);
  const [agents, setAgents] = useState<Fact<AgentsFacts>>(loading);
  const [cloud, setCloud] = useState<Fact<CloudFacts>>(loading);
  const [accounts, setAccounts] = useState<AccountsList>(null);
  const [version, setVersion] = useState("");
  const [note, setNote] = useState<string | null>(null);
  const generation = useRef(0);
  const noteTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const check = useCallback((refresh: boolean) => {
    const gen = ++generation.current;
    setLocal(loading);
    setAgents(loading);
    setCloud(loading);
    void readVersion().then((v) => gen === generation.current && setVersion(v));
    const read = <T,>(route: string, args: Record<string, unknown>, ms: number, set: (f: Fact<T>) => void) =>
      withTimeout(call(route, args), ms).then(
        (value) => gen === generation.current && set({ value: value as T, error: null, loading: false }),
        (error) => gen === generation.current && set({ value: null, error: errorWords(error), loading: false }),
      );
    void read("bots_diagnostics", {}, timeouts.local, setLocal);
    void read("bots_agents_status", { refresh }, timeouts.agents, setAgents);
    void read("bots_diagnostics_cloud", {}, timeouts.cloud, setCloud);
    call("bots_accounts", {}).then((a) => gen === generation.current && setAccounts(a), () => {});
  }, [call, readVersion, timeouts]);

  useEffect(() => {
    check(false);
    return () => {
      generation.current += 1;
      if (noteTimer.current) clearTimeout(noteTimer.current);
    };
  }, [check]);

  const show = (text: string) => {
    setNote(text);
    if (noteTimer.current) clearTimeout(noteTimer.current);
    noteTimer.current = setTimeout(() => setNote(null), NOTE_MS);
  };

  const report = () => supportReport({
    version, local: local.value, localError: local.error, agents: agents.value, agentsError: agents.error, cloud: cloud.value, accounts,
  }, now());
  const copyReport = () => copy(report()).then(() => show("Copied. Paste it in your message to support."),
    () => show("Could not copy. Use Save report instead."));
  const saveReport = () => call("bots_diagnostics_save", { text: report() }).then(
    (answer) => show(`Saved to ${answer?.file ?? ""}`), (e) => show(`Could not save: ${errorWords(e)}`));

  const home = local.value?.home;
  const z = local.value?.zelko;
  const anyLoading = local.loading || agents.loading || cloud.loading;
  const apps = agents.value?.agents ?? [];
  const path = local.value?.path ?? agents.value?.path;
  const pathWords = searchPathWords(path);
  const failures: Failure[] = local.value?.failures ?? [];
  const data = local.value?.data;

  return (
    <SettingsPage title="Diagnostics"
      lede="What Tavro sees on this computer, in one place. If a bot will not run, copy this for support. Emails, keys and your user name are left out. Nothing here uses a model.">
      <div className="b-actions">
        <button type="button" disabled={local.loading && agents.loading} onClick={copyReport}>Copy for support</button>
        <button type="button" disabled={local.value === null} onClick={saveReport}>Save report</button>
        <button type="button" disabled={anyLoading} onClick={() => check(true)}>{anyLoading ? "Checking..." : "Check again"}</button>
        {note && <span className="b-hint" role="status">{note}</span>}
      </div>

      <BlockLabel>This computer</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Tavro" line={version || "Shown in the desktop app"} />
        <SettingsRow title="System" line={local.loading ? "Checking..." : z ? `${systemName(z.platform, z.os_release)}, ${z.arch ?? ""}` : "Unknown"} />
        <SettingsRow title="Local engine" line={local.loading ? "Checking..." : z
          ? <Tone d={{ tone: "ok", words: `Running, up ${Math.max(1, Math.round((z.uptime_s ?? 0) / 60))} min, ${z.memory_mb ?? "?"} MB` }} />
          : <><Tone d={{ tone: "bad", words: "Not answering" }} />{` Quit Tavro fully and open it again. ${local.error ? `(${local.error})` : ""}`}</>} />
      </div>

      <BlockLabel>AI apps</BlockLabel>
      <div className="b-group">
        {agents.loading && apps.length === 0 ? <SettingsRow title="Checking your AI apps. This can take a few seconds." />
          : apps.length === 0 ? <SettingsRow title="Could not check the AI apps" line={agents.error ?? "Try Check again."} />
          : apps.map((app, i) => <AppRow key={`${app.engine ?? app.name}-${i}`} app={app} accounts={accounts} home={home} />)}
      </div>

      <BlockLabel>Where Tavro looks for AI apps</BlockLabel>
      <div className="b-group">
        {local.loading && !path ? <SettingsRow title="Checking..." />
          : <SettingsRow title={<Tone d={pathWords} />} line={pathWords.line ?? (pathWords.fallback
            ? "Tavro could not read the folders your terminal uses, so an app installed with Homebrew, npm or a version manager may look missing. Open your terminal once to check it starts cleanly, then press Check again."
            : `Tavro uses the same folders as your terminal${path?.added?.length ? `, plus ${path.added.length} it added from your shell` : ""}.`)} />}
      </div>

      <BlockLabel>Recent run problems</BlockLabel>
      <div className="b-group">
        {local.loading ? <SettingsRow title="Checking..." />
          : failures.length === 0 ? <SettingsRow title={local.value ? "No failed runs lately." : NO_ENGINE} />
          : failures.map((f, i) => (
            <SettingsRow key={i} title={<>{failureAge(f.at, now())} {f.bot}{f.code && <span className="b-tag">{f.code}</span>}</>}
              line={<>{cleanText(f.words ?? "", home)}{f.fix && <div>{cleanText(f.fix, home)}</div>}</>} />
          ))}
      </div>

      <BlockLabel>Data on this computer</BlockLabel>
      <div className="b-group">
        {local.loading ? <SettingsRow title="Checking..." /> : !data ? <SettingsRow title={NO_ENGINE} /> : (
          <>
            <SettingsRow title="Data folder" line={cleanText(data.data_folder ?? "", home)} />
            <SettingsRow title="Bots folder" line={cleanText(data.bots_folder ?? "", home)} />
            <SettingsRow title="Database" line={`${data.db_found ? sizeText(data.db_bytes ?? 0) : "Not created yet"} · ${cleanText(data.db_file ?? "", home)}`} />
          </>
        )}
      </div>

      <BlockLabel>Tavro cloud</BlockLabel>
      <div className="b-group">
        <SettingsRow title={cloud.loading && !cloud.value ? "Checking..."
          : cloud.error ? <Tone d={{ tone: "bad", words: `Could not check: ${cloud.error}` }} /> : <Tone d={cloudWords(cloud.value)} />} />
      </div>
    </SettingsPage>
  );
}
