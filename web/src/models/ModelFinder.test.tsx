import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { fakeProgram, routeCallsTo } from "./modelsTesting";

afterEach(() => {
  vi.useRealTimers();
  resetPage();
});

const repo = (id: string) => ({ id, name: id, author: "qwen", downloads: 12_500, best: "Q4", quants: [{ name: "Q4", tag: `hf.co/${id}:Q4`, sizeLabel: "5 GB", fit: "fits" }] });

describe("model finder", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("searches once after fast typing, at once for an empty field, and drops a stale answer", async () => {
    const pending: ((v: unknown) => void)[] = [];
    const { module, invoke } = await loadInShell(() => import("./ModelFinder"), fakeProgram({}, {
      bots_hf_search: (args: Record<string, any>) => (args.query === "" ? { query: "", results: [repo("popular")] } : new Promise((r) => pending.push(r))),
      bots_hf_pull_status: { tag: null, state: null, percent: 0, completed: 0, total: 0 },
    }));
    vi.useFakeTimers();
    render(<module.ModelFinder onClose={() => {}} onPulled={() => {}} />);
    await act(async () => {});
    expect(screen.getByText("Popular models that fit")).toBeTruthy();
    const field = screen.getByLabelText("Search models");
    for (const text of ["q", "qw", "qwe", "qwen"]) {
      fireEvent.change(field, { target: { value: text } });
      await act(async () => { vi.advanceTimersByTime(100); });
    }
    await act(async () => { vi.advanceTimersByTime(350); });
    expect(routeCallsTo(invoke, "bots_hf_search").map((a) => a.query)).toEqual(["", "qwen"]);
    fireEvent.change(field, { target: { value: "qwen3" } });
    await act(async () => { vi.advanceTimersByTime(350); });
    pending[1]({ query: "qwen3", results: [repo("fresh")] });
    await act(async () => {});
    pending[0]({ query: "qwen", results: [repo("stale")] });
    await act(async () => {});
    expect(screen.getByText("fresh")).toBeTruthy();
    expect(screen.queryByText("stale")).toBeNull();
    expect(screen.getByText("qwen · 13K downloads")).toBeTruthy();
    fireEvent.change(field, { target: { value: "" } });
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_hf_search").at(-1)).toEqual({ query: "" });
  });

  it("says nothing was found for the query, and shows a failed search's message", async () => {
    let fail = false;
    const { module } = await loadInShell(() => import("./ModelFinder"), fakeProgram({}, {
      bots_hf_search: () => {
        if (fail) throw new Error("Hub is down");
        return { query: "zzz", results: [] };
      },
      bots_hf_pull_status: { tag: null, state: null, percent: 0, completed: 0, total: 0 },
    }));
    render(<module.ModelFinder onClose={() => {}} onPulled={() => {}} />);
    expect(await screen.findByText('Nothing found for "zzz". Try a shorter name.')).toBeTruthy();
    fail = true;
    fireEvent.change(screen.getByLabelText("Search models"), { target: { value: "x" } });
    expect(await screen.findByText("Hub is down")).toBeTruthy();
  });

  it("calls back once when a followed download finishes and stops following it", async () => {
    let state = "downloading";
    const pulled = vi.fn();
    const { module, invoke } = await loadInShell(() => import("./ModelFinder"), fakeProgram({}, {
      bots_hf_search: { query: "", results: [repo("a")] },
      bots_hf_pull_status: () => ({ tag: "hf.co/a:Q4", state, percent: 40, completed: 1_073_741_824, total: 2_147_483_648 }),
    }));
    vi.useFakeTimers();
    render(<module.ModelFinder onClose={() => {}} onPulled={pulled} />);
    await act(async () => {});
    fireEvent.click(screen.getByRole("button", { name: /^a/ }));
    expect(screen.getByText("1.0 GB of 2.0 GB")).toBeTruthy();
    state = "done";
    await act(async () => { vi.advanceTimersByTime(700); });
    await act(async () => { vi.advanceTimersByTime(2100); });
    expect(pulled).toHaveBeenCalledTimes(1);
    expect(pulled).toHaveBeenCalledWith("hf.co/a:Q4");
    expect(routeCallsTo(invoke, "bots_hf_pull_status")).toHaveLength(2);
    expect(screen.getByText("Ready on this computer.")).toBeTruthy();
  });
});
