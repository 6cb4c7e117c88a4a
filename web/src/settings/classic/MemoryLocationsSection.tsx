// The General tab's memory locations: the folders read, the memory folder,
// and the offer to move the PDF copies older versions left beside the PDFs.
import { api } from "../../api/apiObject";
import { SectionLabel } from "../../ui/Skeletons";
import { platformWords } from "../../ui/platformWording";
import {
  kindLabel, movedNotesText, pathExample, plural, removeTooltip, type ScopeAnswer, skippedCount, useMemoryScope,
} from "./memoryScope";

const movedAndLeft = (answer: ScopeAnswer) => {
  const left = skippedCount(answer);
  return left > 0 ? `${movedNotesText(answer)} Left ${left} alone.` : movedNotesText(answer);
};

export function MemoryLocationsSection() {
  const m = useMemoryScope();
  const { scope, legacy, busy, message, error, typed } = m;
  if (!scope) return null;
  const words = platformWords();
  const { locations, store } = scope;

  return (
    <div className="ml-section">
      <SectionLabel>Memory locations</SectionLabel>
      <p className="muted">The folders Tavro reads to make memories. Add folders on other drives or network shares too.</p>
      {scope.wholeHome && locations.length === 0 && <p>Your whole home folder.</p>}
      {locations.map((l) => {
        const kind = kindLabel(l.kind);
        return (
          <div key={l.path} className="ml-card">
            <div className="ml-card-text">
              <strong>{l.label}{kind ? ` · ${kind}` : ""}{l.reachable ? "" : " · Not reachable right now"}</strong>
              <span className="ml-path" title={l.path}>{l.path}</span>
            </div>
            <button type="button" className="btn" disabled={busy || locations.length < 2} title={removeTooltip(locations.length)}
              onClick={() => void m.remove(l.path)}>Remove</button>
          </div>
        );
      })}
      <div className="ml-add">
        <button type="button" className="btn" disabled={busy} onClick={() => void m.addPicked()}>Add folder</button>
        <input className="ml-field" value={typed} disabled={busy} placeholder={`Or paste a path, like ${pathExample()}`}
          aria-label="Folder path to add" onChange={(e) => m.setTyped(e.target.value)} onKeyDown={m.onPathKey} />
        {typed.trim() !== "" && (
          <button type="button" className="btn" disabled={busy} onClick={() => void m.addTyped()}>Add</button>
        )}
      </div>
      {locations.length > 0 && (
        <p className="muted">Removing a folder stops reading there and drops the memories made from it.</p>
      )}

      <SectionLabel>Tavro memory folder</SectionLabel>
      <p className="muted">Where Tavro keeps the files it makes, like text copies of your PDFs. Your own folders stay untouched.</p>
      <div className="ml-card">
        <span className="ml-path" title={store.dir}>{store.dir}</span>
        <button type="button" className="btn" disabled={busy} title={`Open in ${words.fileManager}`}
          onClick={() => void api.revealPath(store.dir).catch(() => {})}>{words.reveal}</button>
        <button type="button" className="btn" disabled={busy} onClick={() => void m.changeStore()}>Change</button>
        {!store.isDefault && (
          <button type="button" className="btn" disabled={busy}
            onClick={() => void m.useDefault()}>Use default</button>
        )}
      </div>

      {legacy !== null && (
        <div className="ml-card ml-offer">
          <strong>{`${plural(legacy, "converted note")} next to your PDFs`}</strong>
          <p>
            Older versions of Tavro saved text copies of your PDFs beside the originals. Move them into the memory folder? Your
            PDFs and your own notes are not touched, and your memories stay.
          </p>
          <button type="button" className="btn" disabled={busy}
            onClick={() => void m.change("legacy_move", null, movedAndLeft)}>Move them</button>
          <button type="button" className="btn" disabled={busy} onClick={m.hideLegacy}>Leave them</button>
        </div>
      )}
      {busy && <p className="muted" role="status">Working on it.</p>}
      {message && <p className="ml-message" role="status">{message}</p>}
      {error && <p className="ml-error" role="alert">{error}</p>}
    </div>
  );
}
