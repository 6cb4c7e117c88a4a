// Asks a user whose device has nothing indexed yet to scan and build.
import { useEffect, useState } from "react";
import { api } from "../api/apiObject";
import { type AiMode, DEVICE_SETUP_PENDING_KEY, DEVICE_SETUP_SKIP_KEY, isAiMode, safeSession, writeStored } from "../api/preferences";
import { platformKind } from "../ui/platformWording";
import { FullDiskAccessHelper } from "./screens";

type Props = { aiMode: AiMode; onClose: (result: { started: boolean }) => void };

export function homeDisplay(home: string): string {
  return home.replace(/^\/(Users|home)\/[^/]+/, "~");
}

function countOf(answer: unknown): number | null {
  if (typeof answer === "number") return answer;
  const count = (answer as { count?: unknown } | null)?.count;
  return typeof count === "number" ? count : null;
}

export function DeviceSetupPrompt({ aiMode, onClose }: Props) {
  const mac = platformKind() === "mac";
  const [access, setAccess] = useState<boolean | null>(mac ? null : true);
  const [home, setHome] = useState<string | null>(null);
  const [count, setCount] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    api.fdaStatus().then(
      (a: { fullDiskAccess?: boolean } | null) => alive && mac && setAccess(a?.fullDiskAccess === true),
      () => alive && mac && setAccess(false),
    );
    api.roots().then(
      async (roots: { home?: string } | null) => {
        const folder = typeof roots?.home === "string" ? roots.home : "";
        if (!alive || folder === "") return;
        setHome(folder);
        const found = countOf(await api.countMarkdown(folder).catch(() => null));
        if (alive) setCount(found);
      },
      () => {},
    );
    return () => {
      alive = false;
    };
  }, [mac]);

  const finish = (started: boolean) => {
    if (!started) writeStored(DEVICE_SETUP_SKIP_KEY, "1", safeSession());
    onClose({ started });
  };

  const start = async () => {
    setBusy(true);
    setError(null);
    try {
      const status = await api.cloudStatus().catch(() => null);
      const mode = isAiMode(status?.aiMode) ? status.aiMode : aiMode;
      await api.localModelsSet({ aiMode: mode, engineChosen: true });
      await api.startHomeIndex();
      finish(true);
    } catch {
      setBusy(false);
      setError("Could not start the scan. Try again.");
    }
  };

  const granted = access === true;
  const files = count !== null ? `${count} notes & PDFs` : granted ? "Scanning..." : "Grant access to scan";

  return (
    <div className="overlay">
      <div className="overlay-card" role="dialog" aria-label="Finish setting up this device">
        <h2>Finish setting up this device</h2>
        <dl className="setup-rows">
          <dt>Disk access</dt>
          <dd>{!mac ? "Not required" : granted ? "Granted" : "Needs access"}</dd>
          <dt>Your folder</dt>
          <dd>{home === null ? "Detecting..." : homeDisplay(home)}</dd>
          <dt>Files found</dt>
          <dd>{files}</dd>
        </dl>
        {mac && !granted && (
          <FullDiskAccessHelper pendingKey={DEVICE_SETUP_PENDING_KEY}
            onStatus={(status) => status.fullDiskAccess === true && setAccess(true)} onDone={() => setAccess(true)} />
        )}
        {error && <p className="error-text">{error}</p>}
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={() => finish(false)}>Later</button>
          <button type="button" className="btn btn-primary" disabled={!granted || busy} onClick={start}>
            Scan & build memories
          </button>
        </div>
      </div>
    </div>
  );
}
