// Asks for access to the user's folders: the user leaves to grant it, and
// the panel checks again until access is seen or they choose another way.
import { useEffect, useRef } from "react";
import { api } from "../../api";
import { writeStored } from "../../api/preferences";
import { useAlive } from "../../ui/useAlive";

export type PermissionStatus = { platform?: string; fullDiskAccess?: boolean; allAccessible?: boolean; folders?: unknown };

type Props = {
  storageKey: string;
  waiting: boolean;
  onWaiting: (waiting: boolean) => void;
  onStatus: (status: PermissionStatus) => void;
  onDone: () => void;
  onFolderPrompts: () => void;
};

const forget = (key: string) => {
  try {
    localStorage.removeItem(key);
  } catch {
    // Nothing was kept then.
  }
};

export function DiskAccessPanel({ storageKey, waiting, onWaiting, onStatus, onDone, onFolderPrompts }: Props) {
  const alive = useAlive();
  const finished = useRef(false);

  useEffect(() => {
    if (!waiting) return;
    const check = () => api.permissionsStatus().then((status: PermissionStatus) => {
      if (!alive.current || finished.current) return;
      onStatus(status ?? {});
      if (status?.fullDiskAccess || status?.allAccessible) {
        finished.current = true;
        forget(storageKey);
        setTimeout(() => alive.current && onDone(), 450);
      }
    }, () => {});
    const timer = setInterval(check, 2500);
    window.addEventListener("focus", check);
    return () => {
      clearInterval(timer);
      window.removeEventListener("focus", check);
    };
  }, [waiting]);

  const grant = () => {
    writeStored(storageKey, "1");
    api.openSettingsPane().catch(() => {});
    onWaiting(true);
  };
  const folders = () => {
    forget(storageKey);
    onWaiting(false);
    onFolderPrompts();
  };

  return (
    <div className="card ob-card">
      {waiting ? (
        <p>Grant Tavro access to your files in the system settings, then come back. Tavro checks again on its own.</p>
      ) : (
        <p>Let Tavro read the folders where your notes live, so it can find them wherever they are.</p>
      )}
      <div className="ob-row">
        {!waiting && <button type="button" className="btn btn-primary" onClick={grant}>Grant access</button>}
        <button type="button" className="btn" onClick={folders}>Ask me folder by folder</button>
      </div>
    </div>
  );
}
