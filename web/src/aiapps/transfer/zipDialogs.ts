// The save and open dialogs for a setup zip. A dialog that fails to load or
// open counts as a cancel; outside the desktop program a fixed demo path stands in.
import { useRef } from "react";
import { HAS_DESKTOP_SHELL } from "../../api";
import { chooseFile, chooseSaveTarget } from "../../api/windowControls";
import { ZIP_FILTER, ZIP_NAME } from "./transferModel";

const DEMO_PATH = `/demo/${ZIP_NAME}`;

async function orNull(pick: () => Promise<string | null>): Promise<string | null> {
  try {
    return await pick();
  } catch {
    return null;
  }
}

export function chooseZipTarget(): Promise<string | null> {
  if (!HAS_DESKTOP_SHELL) return Promise.resolve(DEMO_PATH);
  return orNull(() => chooseSaveTarget(ZIP_NAME, [ZIP_FILTER]));
}

export function chooseZipSource(): Promise<string | null> {
  if (!HAS_DESKTOP_SHELL) return Promise.resolve(DEMO_PATH);
  return orNull(() => chooseFile(ZIP_FILTER.name, ZIP_FILTER.extensions));
}

/**
 * Opens the dialog unless this panel's is open already, when it answers null
 * at once: the system dialog leaves the page clickable, and a second dialog
 * would start a second step over the first.
 */
export function useZipDialog(pick: () => Promise<string | null>): () => Promise<string | null> | null {
  const open = useRef(false);
  return () => {
    if (open.current) return null;
    open.current = true;
    return pick().finally(() => {
      open.current = false;
    });
  };
}
