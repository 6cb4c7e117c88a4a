// Opening a file from a chat: the file opens with the system's program for
// its kind; a failure is ignored, as the click has nowhere to report it.
import { openPreviewTarget } from "../../ui/filePreview";

export type PreviewItem = { path: string; url?: string; name?: string; kind?: string; remote?: boolean };

export function openPreview(items: PreviewItem[], start = 0): void {
  const item = items[start];
  if (item) openPreviewTarget(item.path).catch(() => {});
}
