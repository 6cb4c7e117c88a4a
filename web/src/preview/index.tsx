// The preview lightbox as a module loaded on first use: `openPreview` shows
// files in one host element for as long as the lightbox stays open.
import { createRoot, type Root } from "react-dom/client";
import { Lightbox } from "./Lightbox";
import { clampIndex, completeItems, type PreviewInput } from "./previewItems";

export { parseDelimited } from "./delimited";
export type { PreviewInput } from "./previewItems";

let open: { host: HTMLElement; root: Root; opening: number } | null = null;

function closed() {
  if (!open) return;
  const { host, root } = open;
  open = null;
  root.unmount();
  host.remove();
}

export function openPreview(inputs: readonly (PreviewInput | null | undefined)[], start = 0): void {
  const items = completeItems(Array.isArray(inputs) ? inputs : []);
  if (items.length === 0) return;
  // A host that left the page with its container (the bots interface closed) is made anew.
  if (open && !open.host.isConnected) closed();
  if (!open) {
    const host = document.createElement("div");
    host.className = "pv-host";
    (document.querySelector(".bots-root") ?? document.body).appendChild(host);
    open = { host, root: createRoot(host), opening: 0 };
  }
  open.opening += 1;
  open.root.render(
    <Lightbox items={items} start={clampIndex(start, items.length)} opening={open.opening} onClosed={closed}
      openImage={openImage} />,
  );
}

function openImage(image: PreviewInput): void {
  openPreview([image]);
}
