// What every renderer shows while it waits or when it has nothing to show,
// and the sequenced text read the text renderers share.
import { useEffect, useState } from "react";
import { Icon, openPreviewTarget, Spinner } from "../ui";
import { itemText } from "./previewActions";
import type { PreviewItem } from "./previewItems";

export function Loading() {
  return (
    <div className="pv-state" role="status">
      <Spinner />
      <span>Loading</span>
    </div>
  );
}

export function EmptyState({ item, text }: { item: PreviewItem; text: string }) {
  return (
    <div className="pv-state pv-empty">
      <Icon size={28} aria-hidden="true"><path d="M6 3h9l4 4v14H6z M15 3v4h4" /></Icon>
      <p>{text}</p>
      {!item.remote && (
        <button type="button" className="btn" onClick={() => openPreviewTarget(item.path).catch(() => {})}>
          Open in default app
        </button>
      )}
    </div>
  );
}

export type TextRead = { state: "loading" } | { state: "error"; message: string } | { state: "done"; text: string; truncated: boolean };

/** The item's text up to `limit`; a read begun for an earlier item is dropped. */
export function useItemText(item: PreviewItem, limit: number, enabled = true): TextRead {
  const [read, setRead] = useState<TextRead>({ state: "loading" });
  useEffect(() => {
    setRead({ state: "loading" });
    if (!enabled) return;
    let current = true;
    itemText(item, limit).then(
      ({ text, truncated }) => current && setRead({ state: "done", text, truncated }),
      (e) => current && setRead({ state: "error", message: e instanceof Error && e.message ? e.message : "Could not read this file." }),
    );
    return () => {
      current = false;
    };
  }, [item.path, item.url, limit, enabled]);
  return read;
}
