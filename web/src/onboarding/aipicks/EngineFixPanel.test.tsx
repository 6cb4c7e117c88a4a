import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";

afterEach(() => {
  vi.restoreAllMocks();
  resetPage();
});

async function renderFix(platform: string, fix: Record<string, unknown>) {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: async () => {} } });
  const { module } = await loadInShell(() => import("./EngineFixPanel"), () => ({}));
  render(<module.EngineFixPanel ai="claude_code" result={{ ok: false, reason: "Not ready", fix } as never} demo={false}
    recheck={() => {}} test={() => {}} armRecheck={() => {}} />);
  await act(async () => {});
}

describe("the engine fix panel", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    ["Linux x86_64", "Opens a terminal and runs this for you.", "Copied. Paste it into a terminal and press Enter, then check again."],
    ["MacIntel", "Opens Terminal and runs this for you.", "Copied. Paste it into Terminal and press Return, then check again."],
    ["Win32", "Opens PowerShell and runs this for you.", "Copied. Paste it into PowerShell and press Enter, then check again."],
  ])("on %s names the platform's own terminal and key", async (platform, signIn, copied) => {
    await renderFix(platform, { kind: "signin", label: "Sign in", command: "claude login" });
    expect(screen.getByText(signIn)).toBeTruthy();
    resetPage();
    await renderFix(platform, { kind: "install", command: "npm i -g claude" });
    fireEvent.click(screen.getByRole("button", { name: "Copy the install command" }));
    expect(await screen.findByText(copied)).toBeTruthy();
  });
});
