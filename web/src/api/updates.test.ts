import { resetPage } from "../testing/desktopShell";
import { loadApiInPlainBrowser, loadApiInShell } from "./apiTesting";
import { PLUGIN_COMMANDS } from "./desktopPlugins";

afterEach(resetPage);

const UPDATE = { available: true, version: "1.1.0", currentVersion: "1.0.98", notes: "Faster search" };

describe("updates", () => {
  it("answers without the desktop program", async () => {
    const { appVersion, checkForUpdate, installUpdate } = await loadApiInPlainBrowser();
    expect(await appVersion()).toBe("");
    expect(await checkForUpdate()).toEqual({ available: false, unavailable: true });
    expect(await installUpdate()).toEqual({ ok: false, error: "Updates are only available in the Tavro app." });
  });

  it.each<[unknown, unknown]>([
    [UPDATE, { available: true, version: "1.1.0", currentVersion: "1.0.98", notes: "Faster search" }],
    [{ ...UPDATE, notes: null }, { available: true, version: "1.1.0", currentVersion: "1.0.98", notes: "" }],
    [{ ...UPDATE, available: false }, { available: false }],
    [null, { available: false }],
    [{ available: false, noService: true }, { available: false, noService: true }],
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
      if (name === PLUGIN_COMMANDS.updaterDownload) return { downloaded: 30 };
      return null;
    });
    const progress = vi.fn();
    expect(await shell.installUpdate(progress)).toEqual({ ok: true });
    expect(progress.mock.calls.map(([p]) => p)).toEqual([
      { phase: "started", downloaded: 0, total: 0 },
      { phase: "downloading", downloaded: 30, total: 0 },
      { phase: "installing", downloaded: 30, total: 0 },
    ]);
    expect(shell.invoke.mock.calls.map(([name]) => name)).toEqual([
      PLUGIN_COMMANDS.updaterCheck,
      PLUGIN_COMMANDS.updaterDownload,
      PLUGIN_COMMANDS.updaterInstall,
      PLUGIN_COMMANDS.relaunch,
    ]);
  });

  it("answers a failed install with its text and does not relaunch", async () => {
    const shell = await loadApiInShell((name) => {
      if (name === PLUGIN_COMMANDS.updaterCheck) return UPDATE;
      if (name === PLUGIN_COMMANDS.updaterInstall) throw "the signature does not match";
      return { downloaded: 30 };
    });
    expect(await shell.installUpdate()).toEqual({ ok: false, error: "the signature does not match" });
    expect(shell.invoke.mock.calls.map(([name]) => name)).not.toContain(PLUGIN_COMMANDS.relaunch);
  });
});
