// The "Privacy and storage" page: where the memories are stored (with the
// switch itself and the sync state), where bots and memory building send
// data, how other AI apps reach the memories, and the privacy body below.
import { type ReactNode, useEffect, useState } from "react";
import type { BotsCall } from "../api/commandCall";
import { SkeletonRows } from "../ui/Skeletons";
import { isObject } from "./classic/answers";
import { countOf, devicesChoice, formatSyncTime, type StorageMode, type SyncState, useCloudSync } from "./classic/cloudSync";
import { BlockLabel, SettingsChoice, SettingsPage, SettingsRow } from "./blocks/SettingsToggle";

export type ProcessingLine = { tag: "Cloud" | "Local"; title: string; line: string };

const CLOUD_AIS: Record<string, Omit<ProcessingLine, "tag">> = {
  claude_code: { title: "Claude", line: "Anthropic processes your data in the US." },
  codex: { title: "ChatGPT, through Codex", line: "OpenAI processes your data." },
  grok: { title: "Grok, through the Grok CLI", line: "xAI processes your data." },
};

/** Where the bots' default AI sends data, from the model settings view. */
export function botsProcessing(view: unknown): ProcessingLine | null {
  if (!isObject(view)) return null;
  const settings = isObject(view.settings) ? view.settings : {};
  const mode = settings.mode;
  if (typeof mode === "string" && CLOUD_AIS[mode]) return { tag: "Cloud", ...CLOUD_AIS[mode] };
  const providers = Array.isArray(view.providers) ? view.providers.filter(isObject) : [];
  const provider = providers.find((p) => p.id === settings.preset);
  const name = typeof provider?.name === "string" && provider.name !== "" ? provider.name : null;
  if (provider?.own === true) {
    return { tag: "Local", title: name ?? "Your server", line: provider.here === true ? "Stays on this computer." : "Stays on your own network." };
  }
  if (mode === "open_model") {
    const line = isObject(view.destination) && typeof view.destination.line === "string" ? view.destination.line : null;
    return { tag: "Cloud", title: name ?? "Open models", line: line ? `Your data goes to: ${line}` : "Pick a provider to finish." };
  }
  return null;
}

/** Where memories are built, from the memory engine. */
export function memoryProcessing(engine: unknown): ProcessingLine | null {
  if (!isObject(engine) || typeof engine.kind !== "string" || engine.kind === "") return null;
  if (engine.kind === "cloud") {
    return { tag: "Cloud", title: "A cloud engine", line: "Your notes go outside your network while memories are built." };
  }
  if (engine.kind === "here") return { tag: "Local", title: "This computer", line: "Your notes stay here while memories are built." };
  const host = typeof engine.host === "string" && engine.host !== "" ? engine.host : "Your server";
  return { tag: "Local", title: host, line: "Your notes stay on your own network while memories are built." };
}

const CHOICES: { value: StorageMode; title: string; line: string }[] = [
  {
    value: "cloud", title: "Cloud",
    line: "Recommended. Your memories sync to Tavro's cloud so your brain is reachable from anywhere, and later from the web and ChatGPT.",
  },
  {
    value: "local", title: "Local-only",
    line: "Nothing leaves this machine. Local models only. Your brain is served just by the local MCP on this device.",
  },
];

const SYNC_TEXT: Record<SyncState, string> = { local: "Off, local-only", on: "On", paused: "Paused", signin: "Needs sign in" };
const SYNC_CHIP: Record<SyncState, string> = { local: "b-chip", on: "b-chip pos", paused: "b-chip", signin: "b-chip warn" };

const countText = (value: unknown) => {
  const count = countOf(value);
  return count === null ? "-" : count.toLocaleString();
};

function LineRow({ heading, line, children }: { heading: string; line: ProcessingLine; children?: ReactNode }) {
  return (
    <SettingsRow title={<><span className="b-row-head">{heading}</span><br />{line.title}</>} line={line.line}>
      <span className={line.tag === "Local" ? "b-chip pos" : "b-chip"}>{line.tag}</span>
      {children}
    </SettingsRow>
  );
}

function StorageBlock({ onOpenSection }: { onOpenSection: (key: string) => void }) {
  const sync = useCloudSync();
  const { status, mode } = sync;
  if (sync.loading && !status) return <div className="b-group"><SkeletonRows count={3} /></div>;
  if (sync.unavailable || !status) {
    return (
      <div className="b-group">
        <SettingsRow title="Cloud sync"
          line="Available in the Tavro desktop app. Open Tavro as the native app to choose how your brain is stored." />
      </div>
    );
  }
  const choice = devicesChoice(sync.devices);
  return (
    <>
      <div className="b-group" role="radiogroup" aria-label="Where your brain is stored">
        {CHOICES.map((c) => (
          <SettingsChoice key={c.value} name="privacy-storage" title={c.title} line={c.line} chosen={c.value === mode}
            disabled={sync.switching} onChoose={() => void sync.pickMode(c.value)} />
        ))}
      </div>
      {sync.message && <p className="b-status-line" role="status">{sync.message}</p>}
      <BlockLabel>Status</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Sync"><span className={SYNC_CHIP[sync.state]}>{SYNC_TEXT[sync.state]}</span></SettingsRow>
        <SettingsRow title="Last synced">{formatSyncTime(status.lastSyncAt) || "Never"}</SettingsRow>
        <SettingsRow title="Memories on this device">{countText(status.localCounts)}</SettingsRow>
        <SettingsRow title="Memories in the cloud">{countText(status.cloudCounts)}</SettingsRow>
        {mode === "cloud" && (status.authed === true ? (
          <SettingsRow title="Sync runs on its own. Run it now if you just made a big change.">
            <button type="button" className="btn" disabled={sync.syncing} onClick={() => void sync.syncNow()}>
              {sync.syncing ? "Syncing..." : "Sync now"}
            </button>
          </SettingsRow>
        ) : (
          <SettingsRow title="Sign in on your Account page so your brain can sync. Until then your memories stay on this device.">
            <button type="button" className="btn" onClick={() => onOpenSection("account")}>Go to Account</button>
          </SettingsRow>
        ))}
      </div>
      {typeof status.lastError === "string" && status.lastError !== "" && (
        <p className="b-status-line bad">{`Last sync error: ${status.lastError}`}</p>
      )}
      {choice && (
        <>
          <BlockLabel>Your other computers</BlockLabel>
          <div className="b-group">
            <SettingsRow title={choice === "unified" ? "This computer shares one set of memories with your others."
              : "This computer keeps its memories to itself, separate from your others."}>
              <button type="button" className="btn" disabled={sync.reopening} onClick={() => void sync.askAgain()}>
                {sync.reopening ? "Reopening..." : "Ask me again"}
              </button>
            </SettingsRow>
          </div>
        </>
      )}
      {mode === "local" && (
        <>
          <BlockLabel>What Local-only means</BlockLabel>
          <ul className="b-group b-points">
            <li>Your memories stay on this device and never go to Tavro's servers.</li>
            <li>Your AI reaches them only through the local MCP on this machine.</li>
            <li>Web tools like the ChatGPT or Claude website cannot reach this brain.</li>
            <li>You can switch back to Cloud at any time.</li>
          </ul>
        </>
      )}
    </>
  );
}

/** A bot route read once when the page opens; none until it answers, and none when it fails. */
function useRouteOnce(call: BotsCall, route: string, args?: Record<string, unknown>) {
  const [answer, setAnswer] = useState<unknown>(null);
  useEffect(() => {
    let shown = true;
    call(route, args).then((data) => shown && setAnswer(data ?? null), () => {});
    return () => {
      shown = false;
    };
    // Read once per opening, whatever the caller passes on later renders.
  }, []);
  return answer;
}

export function PrivacyPage({ onOpenSection, call, body }: {
  onOpenSection: (key: string) => void;
  call: BotsCall;
  body?: ReactNode;
}) {
  const bots = botsProcessing(useRouteOnce(call, "bots_model_get", {}));
  const memory = memoryProcessing(useRouteOnce(call, "bots_memory_engine"));
  return (
    <SettingsPage title="Privacy and storage"
      lede="What stays on this computer, what goes online, what Tavro reads, and a log of everything sensitive.">
      <BlockLabel>Where your memories are stored</BlockLabel>
      <StorageBlock onOpenSection={onOpenSection} />
      <BlockLabel>Where your bots and memories are processed</BlockLabel>
      <div className="b-group">
        {bots ? (
          <LineRow heading="Your bots use by default" line={bots}>
            <button type="button" className="btn" onClick={() => onOpenSection("model")}>Change</button>
          </LineRow>
        ) : (
          <SettingsRow title="Checking…" />
        )}
        {memory && <LineRow heading="Memories are built on" line={memory} />}
      </div>
      <p className="b-note">To keep chats on this computer or your firm's network, choose Your own server on the AI and models page.</p>
      <BlockLabel>How other AI apps reach your memories</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Apps on this computer"
          line="Claude Code, Codex and Claude Desktop connect here directly, so this works in Cloud and Local-only.">
          <span className="b-chip pos">Local</span>
          <button type="button" className="btn" onClick={() => onOpenSection("elsewhere")}>Connect</button>
        </SettingsRow>
        <SettingsRow title="AI on the web"
          line="ChatGPT, Grok and Claude on the web reach your memories through Tavro's cloud. They cannot reach a Local-only brain.">
          <span className="b-chip">Cloud</span>
        </SettingsRow>
      </div>
      {body}
    </SettingsPage>
  );
}
