// Opening the preview lightbox from a chat: its module loads the first time
// it is needed; a failure is ignored, as the click has nowhere to report it.
import type { PreviewInput } from "../../preview";

export type PreviewItem = PreviewInput;

type LightboxModule = typeof import("../../preview");
let lightbox: Promise<LightboxModule> | null = null;

export function openPreview(items: PreviewItem[], start = 0): void {
  const loading = (lightbox ??= import("../../preview"));
  loading.then((m) => m.openPreview(items, start)).catch(() => {
    if (lightbox === loading) lightbox = null;
  });
}
