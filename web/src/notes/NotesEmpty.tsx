// What the notes browser shows with no note open: a way into search and the
// first notes of the index.
import { shortcutLabel } from "../ui/platformWording";
import { shownTitle } from "./text/noteText";
import type { IndexFile } from "./text/notesTypes";

type Props = { files: readonly IndexFile[]; openPalette: () => void; openNote: (path: string) => void };

export function NotesEmpty({ files, openPalette, openNote }: Props) {
  const recent = files.slice(0, 4);
  return (
    <div className="notes-empty">
      <h2>Nothing open.</h2>
      <p className="muted">Pick a note from the left - or search everything you've ever written.</p>
      <button type="button" className="notes-search-wide" onClick={openPalette}>
        <span aria-hidden="true">⌕</span>
        <span>Search your notes…</span>
        <kbd>{shortcutLabel("K")}</kbd>
      </button>
      {recent.length > 0 && (
        <div className="notes-recent">
          <div className="section-label">Recent</div>
          {recent.map((f) => (
            <button key={f.path} type="button" className="note-link-row" onClick={() => openNote(f.path)}>
              <span>{shownTitle(f.title, f.path)}</span>
              <span className="note-reason">{f.rel}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
