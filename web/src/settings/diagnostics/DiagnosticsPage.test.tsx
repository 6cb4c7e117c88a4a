import { act, fireEvent, render, screen } from "@testing-library/react";
import { DiagnosticsPage } from "./DiagnosticsPage";

type Pending = { resolve: (v: unknown) => void; reject: (e: unknown) => void };

function held() {
  const pending: Record<string, Pending[]> = {};
  const call = vi.fn((route: string) => new Promise((resolve, reject) => {
    (pending[route] ??= []).push({ resolve, reject });
  }));
  return { call, pending };
}

const LOCAL = {
  zelko: { ok: true, node: "20.1", uptime_s: 30, memory_mb: 70, platform: "win32", os_release: "10.0", arch: "x64" },
  failures: [
    { at: Date.now(), bot: "Ops", code: "spawn", words: "Codex would not start", fix: "Run C:\\Users\\ada\\bin\\codex.cmd" },
    { at: Date.now(), bot: "Ops", code: "spawn", words: "again", fix: "Run C:\\Users\\Public\\bin\\codex.cmd" },
  ],
  data: { data_folder: "C:\\Users\\ada\\.tavro", db_found: false },
  home: "C:\\Users\\ada",
};

const seams = { version: async () => "1.4.0", now: () => Date.UTC(2025, 2, 4, 9, 15) };

describe("the Diagnostics page", () => {
  it("shows an engine that does not answer in time as not answering, and the AI apps that arrive later", async () => {
    const { call, pending } = held();
    render(<DiagnosticsPage call={call} {...seams} timeouts={{ local: 1, agents: 60_000, cloud: 60_000 }} />);
    expect(await screen.findByText("Not answering")).toBeTruthy();
    expect(screen.getByText(/Quit Tavro fully and open it again\. \(No answer in time\)/)).toBeTruthy();
    await act(async () => pending.bots_agents_status[0].resolve({ agents: [{ name: "Codex", state: "ready", version: "0.9" }] }));
    expect(screen.getByText("Ready")).toBeTruthy();
    expect(screen.getAllByText("Not available while the local engine is not answering.")).toHaveLength(2);
  });

  it("shows fixes and paths with the user folder taken out, and copies the cleaned report", async () => {
    const { call, pending } = held();
    const copy = vi.fn(async (_text: string) => {});
    render(<DiagnosticsPage call={call} copy={copy} {...seams} />);
    await act(async () => {
      pending.bots_diagnostics[0].resolve(LOCAL);
      pending.bots_agents_status[0].resolve({ agents: [] });
      pending.bots_diagnostics_cloud[0].resolve({ state: "ok", ms: 40 });
    });
    expect(screen.getByText("Run ~\\bin\\codex.cmd")).toBeTruthy();
    expect(screen.getByText("Run C:\\Users\\Public\\bin\\codex.cmd")).toBeTruthy();
    expect(screen.getByText("~\\.tavro")).toBeTruthy();
    expect(screen.getByText("Connected (40 ms)")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Copy for support" }));
    await screen.findByText("Copied. Paste it in your message to support.");
    const report = copy.mock.calls[0][0];
    expect(report).toContain("  Tavro: 1.4.0\n  OS: Windows 10.0, x64\n");
    expect(report).toContain("  Data folder: ~\\.tavro");
    expect(report).not.toContain("ada");
  });

  it("words the search path our server was started with plainly, in the page and the report", async () => {
    const { call, pending } = held();
    const copy = vi.fn(async (_text: string) => {});
    render(<DiagnosticsPage call={call} copy={copy} {...seams} />);
    await act(async () => {
      pending.bots_diagnostics[0].resolve({ ...LOCAL, path: { state: "done", source: "environment", shell: "zsh", ms: null, added: [] } });
      pending.bots_agents_status[0].resolve({ agents: [] });
      pending.bots_diagnostics_cloud[0].resolve({ state: "ok", ms: 40 });
    });
    expect(screen.getByText("The search path Tavro was started with")).toBeTruthy();
    expect(screen.getByText(/does not read your login shell/)).toBeTruthy();
    expect(screen.queryByText(/fallback/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Copy for support" }));
    await screen.findByText("Copied. Paste it in your message to support.");
    expect(copy.mock.calls[0][0]).toContain("Search path\n  Source: The search path Tavro was started with\n");
  });

  it("starts no second check while one runs, and a fact that timed out keeps its late answer out", async () => {
    const { call, pending } = held();
    render(<DiagnosticsPage call={call} {...seams} timeouts={{ local: 60_000, agents: 1, cloud: 60_000 }} />);
    await act(async () => {
      pending.bots_diagnostics[0].resolve(LOCAL);
    });
    expect(screen.getByRole("button", { name: "Checking..." }).hasAttribute("disabled")).toBe(true);
    await act(async () => pending.bots_diagnostics_cloud[0].resolve({ state: "ok" }));
    expect(await screen.findByText("No answer in time")).toBeTruthy();
    await act(async () => pending.bots_agents_status[0].resolve({ agents: [{ name: "Old", state: "ready" }] }));
    expect(screen.queryByText("Old")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Check again" }));
    expect(call).toHaveBeenCalledWith("bots_agents_status", { refresh: true });
  });
});
