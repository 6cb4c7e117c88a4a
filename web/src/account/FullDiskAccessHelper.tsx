// Whether Tavro may read the user's folders before it scans the whole
// computer. On Linux no system switch guards them, so the guide says so and
// offers the scan; a status that could not be read is said as such, never
// taken as either answer. A wait kept under `pendingKey` (set before a
// restart) ends in the scan as soon as access is seen.
import { useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { readStored, removeStored } from "../api/preferences";
import "./account.css";

export type AccessPlatform = "macos" | "windows" | "other";

export type AccessStatus = {
  platform?: AccessPlatform;
  fullDiskAccess?: boolean;
  allAccessible?: boolean;
  folders?: { name: string; path: string; accessible: boolean }[];
  fdaDeepLink?: string;
};

export type FullDiskAccessHelperProps = {
  inline?: boolean;
  onDone?: () => void;
  onFolderPrompts?: () => void;
  autoCheck?: boolean;
  onStatus?: (status: AccessStatus) => void;
  onWaitingForAccess?: (waiting: boolean) => void;
  pendingKey?: string | null;
};

/** How often a wait for access reads the status again. */
export const ACCESS_POLL_MS = 2_500;
/** The pause between seeing access and starting the scan. */
export const START_SCAN_DELAY_MS = 450;

type NavigatorHints = Navigator & { userAgentData?: { platform?: string } };

export function detectPlatform(nav: NavigatorHints | undefined = globalThis.navigator): AccessPlatform {
  const text = [nav?.userAgentData?.platform, nav?.platform, nav?.userAgent].filter(Boolean).join(" ").toLowerCase();
  if (text.includes("mac")) return "macos";
  if (text.includes("win")) return "windows";
  return "other";
}

export function platformNoun(platform: AccessPlatform): string {
  if (platform === "windows") return "Windows";
  return platform === "macos" ? "computer" : "this device";
}

export function accessGranted(status: AccessStatus | null): boolean {
  if (status === null) return false;
  if (status.platform === "macos") return status.fullDiskAccess === true;
  return status.fullDiskAccess === true || status.allAccessible === true;
}

export function FullDiskAccessHelper({
  inline = false, onDone, autoCheck = true, onStatus, onWaitingForAccess, pendingKey = null,
}: FullDiskAccessHelperProps) {
  const [status, setStatus] = useState<AccessStatus | null>(null);
  const [unreadable, setUnreadable] = useState(false);
  const [checking, setChecking] = useState(false);
  const [waiting] = useState(() => !!pendingKey && readStored(pendingKey) === "1");
  const latest = useRef(0);
  const shown = useRef(true);
  const started = useRef(false);
  const startTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const callbacks = useRef({ onDone, onStatus, onWaitingForAccess });
  callbacks.current = { onDone, onStatus, onWaitingForAccess };

  const refresh = async () => {
    const asked = ++latest.current;
    setChecking(true);
    try {
      const answer = (await api.permissionsStatus()) as AccessStatus | null;
      if (!shown.current || asked !== latest.current) return;
      if (answer === null || typeof answer !== "object") throw new Error("no status");
      setStatus(answer);
      setUnreadable(false);
      callbacks.current.onStatus?.(answer);
    } catch {
      if (shown.current && asked === latest.current) {
        setStatus(null);
        setUnreadable(true);
      }
    } finally {
      if (shown.current && asked === latest.current) setChecking(false);
    }
  };

  useEffect(() => {
    shown.current = true;
    if (autoCheck || waiting) void refresh();
    return () => {
      shown.current = false;
      if (startTimer.current !== null) clearTimeout(startTimer.current);
    };
  }, []);

  const granted = accessGranted(status);
  const waitingForSwitch = waiting && !granted;

  useEffect(() => {
    if (!waiting) return;
    callbacks.current.onWaitingForAccess?.(waitingForSwitch);
    if (!waitingForSwitch) return;
    const again = () => void refresh();
    const timer = setInterval(again, ACCESS_POLL_MS);
    window.addEventListener("focus", again);
    return () => {
      clearInterval(timer);
      window.removeEventListener("focus", again);
    };
  }, [waiting, waitingForSwitch]);

  useEffect(() => {
    if (!waiting || !granted || !callbacks.current.onDone || started.current) return;
    started.current = true;
    if (pendingKey) removeStored(pendingKey);
    startTimer.current = setTimeout(() => callbacks.current.onDone?.(), START_SCAN_DELAY_MS);
  }, [waiting, granted]);

  const noun = platformNoun(status?.platform ?? detectPlatform());
  const className = inline ? "disk-guide inline" : "disk-guide";

  if (unreadable) {
    return (
      <div className={className} role="status">
        <p>Tavro could not read whether it may scan the files on {noun}. Nothing was changed.</p>
        <button type="button" className="btn" disabled={checking} onClick={() => void refresh()}>
          {checking ? "Checking..." : "Check again"}
        </button>
      </div>
    );
  }
  return (
    <div className={className}>
      <p>Tavro can scan files on {noun} without an extra permission step. Nothing leaves your machine.</p>
      {onDone && <button type="button" className="btn btn-primary" onClick={() => onDone()}>Start scan</button>}
    </div>
  );
}
