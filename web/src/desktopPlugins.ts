// The desktop framework's own page services that the api wraps: the app
// version, the updater, relaunching, and HTTP fetch to the team server. Each
// is one bridge command; the names live only here.
import { desktopBridge } from "./desktopBridge";

export const PLUGIN_COMMANDS = {
  appVersion: "plugin:app|version",
  updaterCheck: "plugin:updater|check",
  updaterDownloadAndInstall: "plugin:updater|download_and_install",
  relaunch: "plugin:process|restart",
  httpFetch: "plugin:http|fetch",
} as const;

/** Progress of an update download, as the framework reports it while it works. */
export const UPDATER_PROGRESS_EVENT = "updater://progress";

export type FoundUpdate = {
  version: string;
  currentVersion: string;
  body?: string | null;
  contentLength?: number | null;
  available?: boolean;
};

export type DownloadEvent =
  | { event: "Started"; data?: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export type HttpAnswer = { status: number; body: string };

function bridge() {
  const found = desktopBridge();
  if (!found) throw new Error("The desktop program is not here.");
  return found;
}

export async function frameworkAppVersion(): Promise<string> {
  return String(await bridge().invoke(PLUGIN_COMMANDS.appVersion));
}

export async function updaterCheck(): Promise<FoundUpdate | null> {
  return ((await bridge().invoke(PLUGIN_COMMANDS.updaterCheck)) as FoundUpdate | null) ?? null;
}

export async function updaterDownloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void> {
  const host = bridge();
  const unlisten = await host.listen(UPDATER_PROGRESS_EVENT, (payload) => onEvent(payload as DownloadEvent));
  try {
    await host.invoke(PLUGIN_COMMANDS.updaterDownloadAndInstall);
  } finally {
    unlisten();
  }
}

export async function relaunch(): Promise<void> {
  await bridge().invoke(PLUGIN_COMMANDS.relaunch);
}

export async function httpFetch(
  url: string,
  request: { method: string; headers: Record<string, string>; body: string },
): Promise<HttpAnswer> {
  return (await bridge().invoke(PLUGIN_COMMANDS.httpFetch, { url, ...request })) as HttpAnswer;
}
