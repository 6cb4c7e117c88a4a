// Quick capture: jot a line down, and it lands under today's heading in the
// capture file of the notes root.
import { useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { useFocusTrap } from "../../ui/useFocusTrap";
import "../search/palette.css";
import { saveCapture } from "./captureFile";

export type QuickCaptureProps = { root: string | null; onClose: () => void };

// Long enough to read the confirmation.
export const CAPTURED_CLOSE_MS = 900;

const files = { read: (path: string) => api.readFile(path), write: (path: string, content: string) => api.writeFile(path, content) };

export function QuickCapture({ root, onClose }: QuickCaptureProps) {
  const [text, setText] = useState("");
  const [saved, setSaved] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const blank = text.trim() === "";
  const close = useRef(onClose);
  close.current = onClose;
  const card = useRef<HTMLDivElement>(null);
  useFocusTrap(card, onClose);

  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => close.current(), CAPTURED_CLOSE_MS);
    return () => clearTimeout(timer);
  }, [saved]);

  const save = async () => {
    if (blank || saving || saved) return;
    setSaving(true);
    setError(null);
    // On a failure the text stays in the box, so nothing typed is lost.
    const outcome = await saveCapture(root, text, new Date(), files);
    setSaving(false);
    if (outcome.ok) setSaved(true);
    else setError(outcome.error);
  };

  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="overlay-card capture-card" ref={card} role="dialog" aria-modal="true" aria-label="Quick capture">
        <h2>Quick capture</h2>
        <p className="capture-sub">Jot something down. The first line becomes the title.</p>
        <textarea className="capture-text" rows={6} autoFocus value={text} aria-label="Capture text"
          placeholder="Type anything…  (Cmd/Ctrl+Enter to save)" onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
              e.preventDefault();
              void save();
            }
          }} />
        {error && <p className="error-text" role="alert">{error}</p>}
        {saved ? (
          <p className="verified-line"><span>✓</span> Captured to Captures.md.</p>
        ) : (
          <div className="dialog-actions">
            <button type="button" className="btn" onClick={onClose}>Cancel</button>
            <button type="button" className="btn btn-primary" disabled={blank || saving}
              style={blank ? { opacity: 0.4 } : undefined} onClick={() => void save()}>Save note</button>
          </div>
        )}
      </div>
    </div>
  );
}
