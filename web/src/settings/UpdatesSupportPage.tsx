// The "Updates and support" page: the installed version and its update, a
// way to a person, and two rarely needed fixes.
import { useState } from "react";
import { HAS_DESKTOP_SHELL } from "../api";
import { useMemoryRebuild } from "./classic/memoryRebuild";
import { NO_UPDATE_SERVICE, realUpdates, type UpdateSeams, useAppVersion, useUpdateCheck } from "./classic/updateCheck";
import { BlockLabel, SettingsPage, SettingsRow } from "./blocks/SettingsToggle";
import { useOtherScreens } from "../ui/otherScreens";

export type { UpdateSeams };

export function UpdateRow({ seams = realUpdates }: { seams?: UpdateSeams }) {
  const { version, phase, offered, error, check, install } = useUpdateCheck(seams, "The update did not install.");
  const status = phase === "available" ? `Version ${offered} is ready to install.`
    : phase === "uptodate" ? "You have the latest version."
      : phase === "noservice" ? NO_UPDATE_SERVICE
      : phase === "error" ? error || "Could not check for updates."
        : "Tavro checks for updates by itself. You can also check now.";
  const installing = phase === "available" || phase === "installing";
  return (
    <SettingsRow title={version ? `Tavro ${version}` : "Tavro"} line={<span role="status">{status}</span>}>
      {installing ? (
        <button type="button" className="btn btn-primary" disabled={phase === "installing"} onClick={() => void install()}>
          {phase === "installing" ? "Installing…" : "Install and restart"}
        </button>
      ) : (
        <button type="button" className="btn" disabled={phase === "checking"} onClick={() => void check()}>
          {phase === "checking" ? "Checking…" : "Check for updates"}
        </button>
      )}
    </SettingsRow>
  );
}

export function RebuildMemoryRow() {
  const [asking, setAsking] = useState(false);
  const { home, running, message, rebuild: start } = useMemoryRebuild("Rebuilding your memory from your notes. You can keep working.");
  const rebuild = async () => {
    setAsking(false);
    await start();
  };

  const line = asking ? "This reads every note again from the start. Your memories stay until the new ones are ready."
    : message ?? "Reads every note again from the start. Rarely needed, and it can take a while.";
  return (
    <SettingsRow title="Rebuild memory" line={line}>
      {asking ? (
        <>
          <button type="button" className="btn" onClick={() => setAsking(false)}>Cancel</button>
          <button type="button" className="btn btn-primary" onClick={() => void rebuild()}>Rebuild</button>
        </>
      ) : (
        <button type="button" className="btn" disabled={running || !home} onClick={() => setAsking(true)}>
          {running ? "Rebuilding…" : "Rebuild"}
        </button>
      )}
    </SettingsRow>
  );
}

export function UpdatesSupportPage({ replayOnboarding, updates }: { replayOnboarding?: () => void; updates?: UpdateSeams }) {
  const { SupportDialog } = useOtherScreens();
  const [support, setSupport] = useState<"help" | "bug" | null>(null);
  const version = useAppVersion(updates ?? realUpdates);
  return (
    <SettingsPage title="Updates and support" lede="Your version of Tavro, a person to talk to, and a few rarely needed fixes.">
      <BlockLabel>Updates</BlockLabel>
      <UpdateRow seams={updates} />
      <BlockLabel>Support</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Ask for help" line="A real person reads it and writes back.">
          <button type="button" className="btn" onClick={() => setSupport("help")}>Contact support</button>
        </SettingsRow>
        <SettingsRow title="Report a bug" line="Your version is added for you. Diagnostics can attach a full report.">
          <button type="button" className="btn" onClick={() => setSupport("bug")}>Report</button>
        </SettingsRow>
      </div>
      {(replayOnboarding || HAS_DESKTOP_SHELL) && <BlockLabel>Start over</BlockLabel>}
      <div className="b-group">
        {replayOnboarding && (
          <SettingsRow title="Replay onboarding" line="Walk through the first-run setup again. Your bots, memories and settings stay.">
            <button type="button" className="btn" onClick={replayOnboarding}>Replay</button>
          </SettingsRow>
        )}
        {HAS_DESKTOP_SHELL && <RebuildMemoryRow />}
      </div>
      {support && <SupportDialog initialType={support} version={version} onClose={() => setSupport(null)} />}
    </SettingsPage>
  );
}
