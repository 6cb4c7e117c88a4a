import { PLUGIN_COMMANDS, UPDATER_PROGRESS_EVENT } from "./desktopPlugins";
import { loadApiInPlainBrowser, loadApiInShell, resetPage } from "./testing/desktopShell";

afterEach(resetPage);

const UPDATE = { version: "1.1.0", currentVersion: "1.0.98", body: "Faster search", contentLength: 30 };

describe("updates", () => {
  it("answers without the desktop program", async () => {
    const { appVersion, checkForUpdate, installUpdate } = await loadApiInPlainBrowser();
    expect(await appVersion()).toBe("");
    expect(await checkForUpdate()).toEqual({ available: false, unavailable: true });
    expect(await installUpdate()).toEqual({ ok: false, error: "Updates are only available in the Tavro app." });
  });

  it.each<[unknown, unknown]>([
    [UPDATE, { available: true, version: "1.1.0", currentVersion: "1.0.98", notes: "Faster search" }],
    [{ ...UPDATE, body: undefined }, { available: true, version: "1.1.0", currentVersion: "1.0.98", notes: "" }],
    [{ ...UPDATE, available: false }, { available: false }],
    [null, { available: false }],
  ])("reads the check %j", async (found, expected) => {
    const { checkForUpdate } = await loadApiInShell(() => found);
    expect(await checkForUpdate()).toEqual(expected);
  });

  it("reports a failed check with its message", async () => {
    const { checkForUpdate } = await loadApiInShell(() => {
      throw new Error("endpoint unreachable");
    });
    expect(await checkForUpdate()).toEqual({ available: false, error: "endpoint unreachable" });
  });

  it("downloads nothing when no update is ready", async () => {
    const { installUpdate, invoke } = await loadApiInShell(() => null);
    expect(await installUpdate()).toEqual({ ok: false, error: "No update is ready to install." });
    expect(invoke.mock.calls.map(([name]) => name)).toEqual([PLUGIN_COMMANDS.updaterCheck]);
  });

  it("reports the download, installs and relaunches", async () => {
    const shell = await loadApiInShell((name) => {
      if (name === PLUGIN_COMMANDS.updaterCheck) return UPDATE;
      if (name === PLUGIN_COMMANDS.updaterDownloadAndInstall) {
        for (const payload of [
          { event: "Started", data: { contentLength: 30 } },
          { event: "Progress", data: { chunkLength: 10 } },
          { event: "Progress", data: { chunkLength: 20 } },
          { event: "Finished" },
        ]) {
          shell.emitToPage(UPDATER_PROGRESS_EVENT, payload);
        }
      }
      return null;
    });
    const progress = vi.fn();
    expect(await shell.installUpdate(progress)).toEqual({ ok: true });
    expect(progress.mock.calls.map(([p]) => p)).toEqual([
      { phase: "started", downloaded: 0, total: 30 },
      { phase: "downloading", downloaded: 10, total: 30 },
      { phase: "downloading", downloaded: 30, total: 30 },
      { phase: "installing", downloaded: 30, total: 30 },
    ]);
    expect(shell.invoke.mock.calls.map(([name]) => name)).toEqual([
      PLUGIN_COMMANDS.updaterCheck,
      PLUGIN_COMMANDS.updaterDownloadAndInstall,
      PLUGIN_COMMANDS.relaunch,
    ]);
    expect(shell.listeners.size).toBe(0);
  });
});
