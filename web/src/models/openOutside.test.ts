import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";

afterEach(() => {
  resetPage();
  vi.restoreAllMocks();
});

describe("opening an outside page", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    ["the system browser opened it", { ok: true, opened: "https://ollama.com/download" }, 0],
    ["the program could not start a browser", { ok: false, error: "No application is registered as handling this file" }, 1],
  ])("opens a new window only when %s", async (_case, answer, windows) => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    const { module, invoke } = await loadInShell(() => import("./openOutside"), () => answer);
    module.openOutside(module.OLLAMA_DOWNLOAD_URL);
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith("open_settings_pane", { url: "https://ollama.com/download" }));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(open).toHaveBeenCalledTimes(windows);
  });
});
