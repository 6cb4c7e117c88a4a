// The page's side of self-update: find an update, then download, install and
// relaunch. None of these reject; failures come back as answers.
import { HAS_DESKTOP_SHELL } from "./commandCall";
import {
  type FoundUpdate,
  frameworkAppVersion,
  relaunch,
  updaterCheck,
  updaterDownload,
  updaterInstall,
} from "./desktopPlugins";

export type UpdateCheck =
  | { available: true; version: string; currentVersion: string; notes: string }
  | { available: false; unavailable?: true; noService?: true; error?: string };

export type InstallProgress = {
  phase: "started" | "downloading" | "installing";
  downloaded: number;
  total: number;
};

let pendingUpdate: FoundUpdate | null = null;

const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

export async function appVersion(): Promise<string> {
  if (!HAS_DESKTOP_SHELL) return "";
  try {
    return await frameworkAppVersion();
  } catch {
    return "";
  }
}

export async function checkForUpdate(): Promise<UpdateCheck> {
  if (!HAS_DESKTOP_SHELL) return { available: false, unavailable: true };
  try {
    const update = await updaterCheck();
    if (update?.noService === true) {
      pendingUpdate = null;
      return { available: false, noService: true };
    }
    if (!update || update.available === false) {
      pendingUpdate = null;
      return { available: false };
    }
    pendingUpdate = update;
    return {
      available: true,
      version: update.version,
      currentVersion: update.currentVersion,
      notes: update.notes ?? "",
    };
  } catch (error) {
    return { available: false, error: messageOf(error) };
  }
}

export async function installUpdate(
  onProgress?: (progress: InstallProgress) => void,
): Promise<{ ok: true } | { ok: false; error: string }> {
  if (!HAS_DESKTOP_SHELL) return { ok: false, error: "Updates are only available in the Tavro app." };
  try {
    if (!pendingUpdate) await checkForUpdate();
    if (!pendingUpdate) return { ok: false, error: "No update is ready to install." };
    // The framework downloads in one piece, so the whole download is one chunk.
    const total = pendingUpdate.contentLength ?? 0;
    onProgress?.({ phase: "started", downloaded: 0, total });
    const downloaded = await updaterDownload();
    onProgress?.({ phase: "downloading", downloaded, total });
    onProgress?.({ phase: "installing", downloaded: total > 0 ? total : downloaded, total });
    await updaterInstall();
    await relaunch();
    return { ok: true };
  } catch (error) {
    return { ok: false, error: messageOf(error) };
  }
}
