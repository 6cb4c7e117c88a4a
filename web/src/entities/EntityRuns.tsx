// The entity runs' pieces: the progress panel and the "Find types & links" dialog.
import { grouped, type Progress, progressWidth } from "./entityModel";

export function ProgressPanel({ progress }: { progress: Progress }) {
  const label = progress.label || (progress.op === "extract" ? "Reading your notes" : "Linking your notes");
  return (
    <div className="card eb-progress">
      <div className="eb-actions">
        <span>{label}{progress.paid ? " · using your paid cloud model" : ""}</span>
        <span className="eb-spacer" />
        <span className="small">{progress.total ? `${grouped(progress.done ?? 0)} / ${grouped(progress.total)}` : "starting…"}</span>
      </div>
      <div className="eb-bar"><span style={{ width: `${progressWidth(progress)}%` }} /></div>
      <p className="small muted">You can leave this page. It keeps running, and this bar will still be here when you come back.</p>
    </div>
  );
}

export function ExtractDialog({ sourceNoteCount, onClose, onRun }: { sourceNoteCount: unknown; onClose: () => void; onRun: () => void }) {
  const known = typeof sourceNoteCount === "number";
  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="overlay-card" role="dialog" aria-label="Find types & links">
        <h2>Find types &amp; links</h2>
        <p>This reads {known ? <strong>{grouped(sourceNoteCount)} {sourceNoteCount === 1 ? "note" : "notes"}</strong> : "your notes"} with your AI model to work out what kind of thing each one is (person, company, product…) and how they connect.</p>
        <p className="banner">If you're on a <strong>cloud model</strong> (like DeepSeek) this makes <strong>one paid API call per note</strong>
          {known ? ` (about ${grouped(sourceNoteCount)} calls)` : ""}. On a local model it's free. You only need to run this again after adding a lot of new notes.</p>
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onClose}>Cancel</button>
          <button type="button" className="btn btn-primary" onClick={onRun}>Run it</button>
        </div>
      </div>
    </div>
  );
}
