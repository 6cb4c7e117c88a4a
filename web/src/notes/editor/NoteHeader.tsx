// The head of an open note: its name and path, how long it reads, its outline,
// the view modes and the note's actions.
import { useMemo, useRef, useState } from "react";
import { useFocusTrap } from "../../ui/useFocusTrap";
import { displayName, headings, readingMinutes, wordCount } from "../text/noteText";

export type NoteMode = "preview" | "edit" | "split";
export const NOTE_MODES: readonly NoteMode[] = ["preview", "edit", "split"];

type Props = {
  name: string;
  path: string;
  text: string;
  saving: boolean;
  mode: NoteMode;
  setMode: (mode: NoteMode) => void;
  aiOpen: boolean;
  toggleAi: () => void;
  connectionsOpen: boolean;
  toggleConnections: () => void;
  onHide: () => void;
  onHeading: (heading: string) => void;
};

// The folders with the last "/", and the file name after it.
const folderPart = (path: string) => path.slice(0, path.lastIndexOf("/") + 1);
const filePart = (path: string) => path.slice(path.lastIndexOf("/") + 1);

const HIDE_TITLE =
  "Stop using this file: hide it from Tavro and remove it from search (with a prompt about its memories)";

type OutlineProps = { outline: string[]; onClose: () => void; onPick: (heading: string) => void };

function OutlineMenu({ outline, onClose, onPick }: OutlineProps) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box, onClose);
  return (
    <div className="b-menu note-outline-menu" role="menu" ref={box}>
      {outline.length === 0 && <div className="b-menu-row muted">No headings</div>}
      {outline.map((heading, i) => (
        <div key={i} className="b-menu-row" role="menuitem" tabIndex={0} onClick={() => onPick(heading)}
          onKeyDown={(e) => e.key === "Enter" && onPick(heading)}>
          {heading}
        </div>
      ))}
    </div>
  );
}

export function NoteHeader(props: Props) {
  const [outlineOpen, setOutlineOpen] = useState(false);
  const words = useMemo(() => wordCount(props.text), [props.text]);
  const outline = useMemo(() => (outlineOpen ? headings(props.text) : []), [outlineOpen, props.text]);

  return (
    <header className="note-head">
      <div className="note-title">
        <div className="note-name">
          <span className="note-name-text" title={displayName(props.name)}>{displayName(props.name)}</span>
          {props.saving && <span className="note-saving" title="Saving…" />}
        </div>
        <div className="note-path" title={props.path}>
          <span className="note-path-folder">{folderPart(props.path)}</span>
          <span className="note-path-file">{filePart(props.path)}</span>
        </div>
      </div>
      <div className="note-outline">
        <button type="button" className="chip" aria-expanded={outlineOpen} onClick={() => setOutlineOpen((o) => !o)}>
          {words.toLocaleString()} words · {readingMinutes(words).toLocaleString()} min
        </button>
        {outlineOpen && (
          <OutlineMenu outline={outline} onClose={() => setOutlineOpen(false)}
            onPick={(heading) => { setOutlineOpen(false); props.onHeading(heading); }} />
        )}
      </div>
      <div className="note-modes" role="group" aria-label="View mode">
        {NOTE_MODES.map((m) => (
          <button key={m} type="button" className={`btn btn-small${props.mode === m ? " chip-on" : ""}`}
            aria-pressed={props.mode === m} onClick={() => props.setMode(m)}>
            {m}
          </button>
        ))}
      </div>
      <button type="button" className={`btn btn-small${props.aiOpen ? " chip-on" : ""}`} aria-pressed={props.aiOpen}
        onClick={props.toggleAi}>
        ✦ AI
      </button>
      <button type="button" className={`btn btn-small${props.connectionsOpen ? " chip-on" : ""}`}
        aria-pressed={props.connectionsOpen} onClick={props.toggleConnections}>
        ⌗ Connections
      </button>
      <button type="button" className="btn btn-small" title={HIDE_TITLE} onClick={props.onHide}>
        ⊘ Hide from Tavro
      </button>
    </header>
  );
}
