// The lower half of "Privacy and storage": the folders the memory is made
// from and the folder its files live in, file access, and the way to the
// security log. Each of the first two stands in its own error boundary.
import { FullDiskAccessHelper } from "../account/FullDiskAccessHelper";
import { api, HAS_DESKTOP_SHELL } from "../api";
import { ErrorBoundary } from "../ui/ErrorBoundary";
import { platformKind, platformWords } from "../ui/platformWording";
import { useDiskAccess } from "./classic/diskAccess";
import { kindLabel, movedNotesText, pathExample, plural, removeTooltip, useMemoryScope } from "./classic/memoryScope";
import { BlockLabel, SettingsRow } from "./blocks/SettingsToggle";

export function MemoryLocationsBlock() {
  const m = useMemoryScope();
  const { scope, legacy, busy, message, error, typed } = m;
  if (!scope) return null;
  const words = platformWords();
  const { locations, store } = scope;
  const holdsText = typed.trim() !== "";
  const status = error ?? message ?? (busy ? "Working on it…" : null);

  return (
    <>
      <BlockLabel>Memory locations</BlockLabel>
      <div className="b-group">
        {scope.wholeHome && locations.length === 0 && <SettingsRow title="Your whole home folder" />}
        {locations.map((l) => {
          const kind = kindLabel(l.kind);
          return (
            <SettingsRow key={l.path} line={<span className="b-path" title={l.path}>{l.path}</span>}
              title={`${l.label}${kind ? ` · ${kind}` : ""}${l.reachable ? "" : " · Not reachable right now"}`}>
              <button type="button" className="btn" disabled={busy || locations.length < 2} title={removeTooltip(locations.length)}
                onClick={() => void m.remove(l.path)}>Remove</button>
            </SettingsRow>
          );
        })}
        <div className="b-row">
          <input className="b-path-field" value={typed} disabled={busy} aria-label="Folder path to add"
            placeholder={`Paste a path, like ${pathExample()}`} onChange={(e) => m.setTyped(e.target.value)} onKeyDown={m.onPathKey} />
          {holdsText ? (
            <button type="button" className="btn" disabled={busy} onClick={() => void m.addTyped()}>Add</button>
          ) : (
            <button type="button" className="btn" disabled={busy} onClick={() => void m.addPicked()}>Add folder</button>
          )}
        </div>
      </div>
      <p className="b-note">
        The folders Tavro reads to make memories, on any drive or network share. Removing one stops new reading there;
        memories already made stay.
      </p>
      <BlockLabel>Tavro memory folder</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Files Tavro makes" line={store.dir ? <span className="b-path" title={store.dir}>{store.dir}</span> : "Checking…"}>
          {store.dir && (
            <button type="button" className="btn" disabled={busy} title={`Open in ${words.fileManager}`}
              onClick={() => void api.revealPath(store.dir).catch(() => {})}>{words.reveal}</button>
          )}
          {!store.isDefault && (
            <button type="button" className="btn" disabled={busy}
              onClick={() => void m.useDefault()}>Use default</button>
          )}
          <button type="button" className="btn" disabled={busy} onClick={() => void m.changeStore()}>Change</button>
        </SettingsRow>
        {legacy !== null && (
          <SettingsRow title={`${plural(legacy, "converted note")} next to your PDFs`}
            line="Older versions saved text copies beside the originals. Move them into the memory folder? Your PDFs and notes are not touched.">
            <button type="button" className="btn" disabled={busy} onClick={m.hideLegacy}>Leave them</button>
            <button type="button" className="btn" disabled={busy}
              onClick={() => void m.change("legacy_move", null, movedNotesText)}>Move them</button>
          </SettingsRow>
        )}
      </div>
      {status && (
        <p className={error ? "b-status-line bad" : "b-status-line"} role={error ? "alert" : "status"}>{status}</p>
      )}
    </>
  );
}

export function FileAccessBlock() {
  const { access, granted } = useDiskAccess();
  return (
    <>
      <BlockLabel>File access</BlockLabel>
      {access === false ? (
        <FullDiskAccessHelper inline autoCheck={false} onDone={granted} />
      ) : (
        <div className="b-group">
          <SettingsRow title="Full Disk Access"
            line={access ? "On. Tavro can read the folders you chose below without asking each time." : "Checking…"}>
            {access && <span className="b-chip pos">On</span>}
          </SettingsRow>
        </div>
      )}
    </>
  );
}

export function PrivacyStorageBody({ onOpenSecurity, desktop = HAS_DESKTOP_SHELL }: {
  onOpenSecurity: () => void;
  desktop?: boolean;
}) {
  return (
    <>
      {desktop && (
        <ErrorBoundary label="Memory locations">
          <MemoryLocationsBlock />
        </ErrorBoundary>
      )}
      {desktop && platformKind() === "mac" && (
        <ErrorBoundary label="File access">
          <FileAccessBlock />
        </ErrorBoundary>
      )}
      <BlockLabel>Security log</BlockLabel>
      <div className="b-group">
        <SettingsRow title="Everything sensitive, in one log"
          line="What you and your bots did with your knowledge. Nothing in it can be edited or removed.">
          <button type="button" className="btn" onClick={onOpenSecurity}>Open log</button>
        </SettingsRow>
      </div>
    </>
  );
}
