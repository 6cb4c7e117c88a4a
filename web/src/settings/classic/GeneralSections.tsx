// The smaller sections of the General tab: disk access, updates, support,
// the memory rebuild and the appearance.
import { useState } from "react";
import type { Theme } from "../../api/preferences";
import { SectionLabel } from "../../ui/Skeletons";
import { useDiskAccess } from "./diskAccess";
import { useMemoryRebuild } from "./memoryRebuild";
import { NO_UPDATE_SERVICE, realUpdates, type UpdateSeams, useAppVersion, useUpdateCheck } from "./updateCheck";
import { useOtherScreens } from "../../ui/otherScreens";

export function DiskAccessStatus() {
  const { FullDiskAccessHelper } = useOtherScreens();
  const { access, granted } = useDiskAccess();
  if (access === null) return <p className="muted">Checking disk access...</p>;
  if (!access) return <FullDiskAccessHelper onDone={granted} />;
  return (
    <div className="cl-card cl-row">
      <span aria-hidden="true">✓</span>
      <span>Disk access: enabled</span>
      <span className="chip chip-on">Access enabled</span>
    </div>
  );
}

export function UpdatesSection({ seams = realUpdates }: { seams?: UpdateSeams }) {
  const { version, phase, offered, error, check, install } = useUpdateCheck(seams, "Update failed.");
  const line = phase === "available" ? `Version ${offered} is available.`
    : phase === "uptodate" ? "You're on the latest version."
      : phase === "noservice" ? NO_UPDATE_SERVICE
      : phase === "error" ? error || "Couldn't check for updates."
        : "Tavro checks for updates automatically. You can also check now.";
  const busy = phase === "checking" || phase === "installing";
  return (
    <>
      <SectionLabel>Updates</SectionLabel>
      <div className="cl-card">
        <strong>{`Tavro ${version || "—"}`}</strong>
        <p className="muted">{line}</p>
        {phase === "available" ? (
          <button type="button" className="btn btn-primary" onClick={() => void install()}>Install & restart</button>
        ) : (
          <button type="button" className="btn" disabled={busy} onClick={() => void check()}>
            {phase === "checking" ? "Checking…" : phase === "installing" ? "Installing…" : "Check for updates"}
          </button>
        )}
      </div>
    </>
  );
}

export function SupportSection() {
  const { SupportDialog } = useOtherScreens();
  const version = useAppVersion();
  const [open, setOpen] = useState(false);
  return (
    <>
      <SectionLabel>Support</SectionLabel>
      <div className="cl-card">
        <strong>Need a hand?</strong>
        <p className="muted">Send us a message and a real person will get back to you.</p>
        <button type="button" className="btn" onClick={() => setOpen(true)}>Contact support</button>
      </div>
      {open && <SupportDialog version={version} onClose={() => setOpen(false)} />}
    </>
  );
}

const REBUILD_HINT = "Reads every note again from the start. This can take a while and isn't usually needed.";

export function MemoryRebuildSection() {
  const { home, running, message, rebuild } = useMemoryRebuild("Rebuilding your memory from your notes.");
  const [confirming, setConfirming] = useState(false);
  const start = () => {
    setConfirming(false);
    void rebuild();
  };
  return (
    <>
      <SectionLabel>Memory</SectionLabel>
      {confirming ? (
        <div className="cl-card">
          <strong>Rebuild memory from your notes?</strong>
          <p className="muted">This reads every note again from the start. Your existing memories stay until the new ones are ready.</p>
          <button type="button" className="btn btn-primary" onClick={start}>Rebuild</button>
          <button type="button" className="btn" onClick={() => setConfirming(false)}>Cancel</button>
        </div>
      ) : (
        <button type="button" className="btn" disabled={running || !home} onClick={() => setConfirming(true)}>
          {running ? "Rebuilding" : "Rebuild memory"}
        </button>
      )}
      <p className="muted">{REBUILD_HINT}</p>
      {message && <p role="status">{message}</p>}
    </>
  );
}

const THEME_NAMES: Record<Theme, string> = { light: "Light", dark: "Dark" };

export function AppearanceSection({ theme, setTheme }: { theme: Theme; setTheme: (theme: Theme) => void }) {
  return (
    <>
      <SectionLabel>Appearance</SectionLabel>
      <div className="cl-row">
        {(Object.keys(THEME_NAMES) as Theme[]).map((t) => (
          <button key={t} type="button" className={t === theme ? "btn cl-current" : "btn"} aria-pressed={t === theme}
            onClick={() => setTheme(t)}>{THEME_NAMES[t]}</button>
        ))}
      </div>
    </>
  );
}
