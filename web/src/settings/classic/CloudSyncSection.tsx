// The "Cloud sync" tab: the storage choice, the sync state with "Sync now",
// the other computers, and what Local-only means.
import { SectionLabel } from "../../ui/Skeletons";
import { countOf, devicesChoice, formatSyncTime, type StorageMode, type SyncState, useCloudSync } from "./cloudSync";

const MODES: { key: StorageMode; title: string; description: string }[] = [
  {
    key: "cloud", title: "Cloud (recommended)",
    description: "Your memories sync to Tavro's cloud so your brain is reachable from anywhere, and later from the web and ChatGPT.",
  },
  {
    key: "local", title: "Local-only",
    description: "Nothing leaves this machine. Local models only. Your brain is served just by the local MCP on this device.",
  },
];

const SYNC_TEXT: Record<SyncState, string> = { local: "Off (local-only)", on: "On", paused: "Paused", signin: "Needs sign in" };

const countText = (value: unknown) => {
  const count = countOf(value);
  return count === null ? "-" : String(count);
};

function StatusRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="cs-row">
      <span className="muted">{label}</span>
      <span>{value}</span>
    </div>
  );
}

export function CloudSyncSection() {
  const sync = useCloudSync();
  const { status, mode } = sync;
  if (sync.loading) return <p className="muted">Loading...</p>;
  if (sync.unavailable || !status) {
    return (
      <div className="cs-card">
        Cloud sync is available inside the Tavro desktop app. Open Tavro as the native app to choose how your brain is stored.
      </div>
    );
  }
  const authed = status.authed === true;
  const choice = devicesChoice(sync.devices);
  return (
    <div className="cs-tab">
      <p className="muted">
        Choose how your brain is stored. Cloud keeps it in sync so you can reach it from anywhere. Local-only keeps everything
        on this machine. You can switch between them any time.
      </p>
      <div className="cs-modes" role="radiogroup" aria-label="Where your brain is stored">
        {MODES.map((m) => (
          <button key={m.key} type="button" role="radio" aria-checked={m.key === mode} disabled={sync.switching}
            className={m.key === mode ? "cs-mode on" : "cs-mode"} onClick={() => void sync.pickMode(m.key)}>
            <span className="cs-marker" aria-hidden="true" />
            <span className="cs-mode-text">
              <strong>{m.title}</strong>
              <span className="muted">{m.description}</span>
            </span>
          </button>
        ))}
      </div>
      {sync.message && <p role="status">{sync.message}</p>}
      <SectionLabel>Status</SectionLabel>
      <div className="cs-card">
        <StatusRow label="Last synced" value={formatSyncTime(status.lastSyncAt) || "Never"} />
        <StatusRow label="Memories on this device" value={countText(status.localCounts)} />
        <StatusRow label="Memories in the cloud" value={countText(status.cloudCounts)} />
        <StatusRow label="Sync" value={SYNC_TEXT[sync.state]} />
        {typeof status.lastError === "string" && status.lastError !== "" && (
          <p className="cs-error">{`Last sync error: ${status.lastError}`}</p>
        )}
      </div>
      {mode === "cloud" && (
        <div className="cs-sync">
          {!authed && (
            <p className="cs-note">
              You are in Cloud mode but not signed in yet. Sign in from the Account tab so your brain can sync. Until then your
              memories stay on this device.
            </p>
          )}
          <button type="button" className="btn" disabled={sync.syncing || !authed} onClick={() => void sync.syncNow()}>
            {sync.syncing ? "Syncing..." : "Sync now"}
          </button>
          {!authed && <p className="muted">Sign in to enable syncing.</p>}
        </div>
      )}
      {choice && (
        <div className="cs-card">
          <strong>Your other computers</strong>
          <p>
            {choice === "unified"
              ? "This computer shares one set of memories with your others."
              : "This computer keeps its memories to itself, separate from your others."}
          </p>
          <button type="button" className="btn" disabled={sync.reopening} onClick={() => void sync.askAgain()}>
            {sync.reopening ? "Reopening..." : "Ask me again"}
          </button>
        </div>
      )}
      {mode === "local" && (
        <div className="cs-card">
          <strong>What Local-only means</strong>
          <ul>
            <li>Your memories stay on this device and never go to Tavro's servers.</li>
            <li>Your AI can reach them only through the local MCP on this machine.</li>
            <li>Web tools like the ChatGPT or Claude website will not be able to reach this brain.</li>
            <li>You can switch back to Cloud at any time.</li>
          </ul>
        </div>
      )}
    </div>
  );
}
