// The notes sidebar while a tag filter is on: the notes carrying that tag.
import { shownTitle } from "../text/noteText";
import type { IndexFile } from "../text/notesTypes";

type Props = {
  tag: string;
  clear: () => void;
  allFiles: readonly IndexFile[];
  openNotePath: string | null;
  openNote: (path: string) => void;
};

export function SidebarTagList({ tag, clear, allFiles, openNotePath, openNote }: Props) {
  const tagged = allFiles.filter((f) => Array.isArray(f.tags) && f.tags.includes(tag));
  return (
    <>
      <div className="ns-head">
        <span className="ns-chip ns-chip-tag">#{tag}</span>
        <button type="button" className="ns-text-btn" onClick={clear}>clear</button>
      </div>
      {tagged.length === 0 && <div className="ns-empty">No notes with that tag yet.</div>}
      {tagged.map((f) => (
        <button key={f.path} type="button" className={`ns-row ns-tagged${f.path === openNotePath ? " ns-open" : ""}`}
          aria-current={f.path === openNotePath ? "true" : undefined} onClick={() => openNote(f.path)}>
          <span className="ns-row-name">{shownTitle(f.title, f.path)}</span>
          <span className="ns-rel">{f.rel}</span>
        </button>
      ))}
    </>
  );
}
