// The files going with the next message, each with a remove button.
import type { AttachedFile } from "./attachFiles";
import "./context.css";

export function AttachedFileChips({ files, onRemove }: { files: AttachedFile[]; onRemove: (path: string) => void }) {
  if (!files.length) return null;
  return (
    <ul className="c-attached" aria-label="Attached files">
      {files.map((f) => (
        <li key={f.path} className="c-attached-chip" title={f.path}>
          <span>{f.name}</span>
          <button type="button" className="btn-link" aria-label={`Remove ${f.name}`} onClick={() => onRemove(f.path)}>×</button>
        </li>
      ))}
    </ul>
  );
}
