// The save and open dialogs for a setup zip. A dialog that fails to load or
// open counts as a cancel; outside the desktop program a fixed demo path stands in.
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
