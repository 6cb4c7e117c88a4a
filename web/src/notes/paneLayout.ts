// How the open note shares the row with the sidebar and the side panels: the
// panels narrow first, down to their least width, and when even that would
// leave the note narrower than it can be read, they lie over the note instead.
export const NOTE_MIN_WIDTH = 320;
export const PANEL_MIN_WIDTH = 200;
export const RESIZE_HANDLE_WIDTH = 5;

export type PaneLayout = "inline" | "overlay";

export function paneLayout(viewWidth: number, sidebarWidth: number, openPanels: number): PaneLayout {
  if (openPanels === 0 || viewWidth <= 0) return "inline";
  const room = viewWidth - sidebarWidth - openPanels * PANEL_MIN_WIDTH;
  return room >= NOTE_MIN_WIDTH ? "inline" : "overlay";
}
