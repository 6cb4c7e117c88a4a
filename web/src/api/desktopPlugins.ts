// The desktop framework's own page services that the api wraps: the app
// version, the updater, relaunching, and HTTP fetch to the team server. Each
// is one bridge command; the names live only here.
import { invoke } from "./bridge";

export const PLUGIN_COMMANDS = {
  appVersion: "host:app.version",
  updaterCheck: "host:updater.check",
  updaterDownload: "host:updater.download",
  updaterInstall: "host:updater.install",
  relaunch: "host:process.restart",
  httpFetch: "host:http.fetch",
} as const;

export type FoundUpdate = {
  version: string;
  currentVersion: string;
  notes?: string | null;
  contentLength?: number | null;
  available?: boolean;
  /** The build has no update service, so no check can be made. */
  noService?: boolean;
};

export type HttpAnswer = { status: number; body: string };

export async function frameworkAppVersion(): Promise<string> {
  return String(await invoke(PLUGIN_COMMANDS.appVersion));
}

export async function updaterCheck(): Promise<FoundUpdate | null> {
  return ((await invoke(PLUGIN_COMMANDS.updaterCheck)) as FoundUpdate | null) ?? null;
}

/** Downloads and verifies the update the last check found; answers its size in bytes. */
export async function updaterDownload(): Promise<number> {
  const answer = (await invoke(PLUGIN_COMMANDS.updaterDownload)) as { downloaded?: unknown } | null;
  return typeof answer?.downloaded === "number" ? answer.downloaded : 0;
}

export async function updaterInstall(): Promise<void> {
  await invoke(PLUGIN_COMMANDS.updaterInstall);
}

export async function relaunch(): Promise<void> {
  await invoke(PLUGIN_COMMANDS.relaunch);
}

export async function httpFetch(
  url: string,
  request: { method: string; headers: Record<string, string>; body: string },
): Promise<HttpAnswer> {
  return (await invoke(PLUGIN_COMMANDS.httpFetch, { url, ...request })) as HttpAnswer;
}
