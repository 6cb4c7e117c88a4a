// The files attached to the message being written: pictures as thumbnails,
// other files as small cards, each with a remove button; any of them opens
// the lightbox on all of them.
import { useRef } from "react";
import { baseName, fileKind, fileKindLabel, formatBytes, localFileUrl } from "../../ui";
import { Badge } from "./FileDisplays";
import type { FileEntry } from "./messageFiles";
import { openPreview } from "./openPreview";
import { useNearViewport } from "./useNearViewport";
import { useThumb } from "./useThumb";
import "../../preview/preview.css";

export type Attachment = { path: string; name?: string; size?: number; pages?: number; url?: string };

export function attachmentSubtitle(file: Attachment): string {
  const kind = fileKind(file.name || file.path);
  const label = fileKindLabel(kind);
  if (kind === "pdf" && typeof file.pages === "number") return `${label}, ${file.pages === 1 ? "1 page" : `${file.pages} pages`}`;
  return [label, formatBytes(file.size)].filter(Boolean).join(", ");
}

function AttachmentCard({ entry, file, onOpen }: { entry: FileEntry; file: Attachment; onOpen: () => void }) {
  const ref = useRef<HTMLButtonElement>(null);
  const thumb = useThumb(entry, useNearViewport(ref, 300));
  return (
    <button ref={ref} type="button" className="pv-cfile-card" title={file.path} onClick={onOpen}>
      {thumb ? <img src={localFileUrl(thumb)} alt="" /> : <Badge file={entry} />}
      <span className="pv-cfile-name">{entry.name}</span>
      <span className="pv-cfile-sub">{attachmentSubtitle(file)}</span>
    </button>
  );
}

export function ComposerAttachments({ files, onRemove }: { files: readonly Attachment[]; onRemove: (path: string) => void }) {
  if (files.length === 0) return null;
  const entries: FileEntry[] = files.map((f) => {
    const name = f.name || baseName(f.path);
    return { path: f.path, url: f.url, name, kind: fileKind(name), size: f.size };
  });
  const open = (i: number) => () => openPreview(entries, i);
  return (
    <ul className="pv-cfiles" role="list" aria-label="Attached files">
      {entries.map((entry, i) => (
        <li key={entry.path} className={`pv-cfile${entry.kind === "image" ? " img" : ""}`}>
          {entry.kind === "image" ? (
            <button type="button" className="pv-cfile-thumb" title={entry.path} onClick={open(i)}>
              <img src={entry.url || localFileUrl(entry.path)} alt={entry.name} />
            </button>
          ) : (
            <AttachmentCard entry={entry} file={files[i]} onOpen={open(i)} />
          )}
          <button type="button" className="pv-cfile-remove" aria-label={`Remove ${entry.name}`} title="Remove"
            onClick={() => onRemove(entry.path)}>×</button>
        </li>
      ))}
    </ul>
  );
}
