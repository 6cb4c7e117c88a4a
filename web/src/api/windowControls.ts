// The desktop framework's window and dialog commands that the shell and the
// UI kit call on the page's own window. The names live only here.
import { invoke } from "./bridge";

const WINDOW_COMMANDS = {
  info: "host:window.info",
  minimize: "host:window.minimize",
  toggleMaximize: "host:window.toggle_maximize",
  close: "host:window.close",
  startDragging: "host:window.start_dragging",
  openDialog: "host:dialog.open",
  saveDialog: "host:dialog.save",
} as const;

export type WindowInfo = { maximized?: boolean; minimized?: boolean };

export const windowInfo = () => invoke<WindowInfo>(WINDOW_COMMANDS.info);
export const minimizeWindow = () => invoke(WINDOW_COMMANDS.minimize);
export const toggleMaximizeWindow = () => invoke(WINDOW_COMMANDS.toggleMaximize);
export const closeWindow = () => invoke(WINDOW_COMMANDS.close);
export const startDraggingWindow = () => invoke(WINDOW_COMMANDS.startDragging);

/** One folder chosen in the system dialog, or null when the user cancels. */
export async function chooseFolder(title: string): Promise<string | null> {
  const path = await invoke<unknown>(WINDOW_COMMANDS.openDialog, { directory: true, multiple: false, title });
  return typeof path === "string" && path !== "" ? path : null;
}

/** A place to save to, chosen in the system dialog, or null when cancelled. */
export async function chooseSaveTarget(
  defaultPath: string, filters?: { name: string; extensions: string[] }[],
): Promise<string | null> {
  const path = await invoke<unknown>(WINDOW_COMMANDS.saveDialog, filters ? { defaultPath, filters } : { defaultPath });
  return typeof path === "string" && path !== "" ? path : null;
}

/** One file chosen in the system dialog, offered with a filter of the given extensions; null when cancelled. */
export async function chooseFile(filterName: string, extensions: string[]): Promise<string | null> {
  const path = await invoke<unknown>(WINDOW_COMMANDS.openDialog, {
    directory: false, multiple: false, filters: [{ name: filterName, extensions }],
  });
  return typeof path === "string" && path !== "" ? path : null;
}

/** Several files chosen in the system dialog (no folders); an empty list when cancelled. */
export async function chooseFiles(title: string): Promise<string[]> {
  const paths = await invoke<unknown>(WINDOW_COMMANDS.openDialog, { directory: false, multiple: true, title });
  if (typeof paths === "string") return paths ? [paths] : [];
  return Array.isArray(paths) ? paths.filter((p): p is string => typeof p === "string" && p !== "") : [];
}
