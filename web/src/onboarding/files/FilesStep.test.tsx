import { act, render, screen } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { serverDownAnswer } from "../../testing/serverDown";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { answerFrom, callsOf } from "../frame/onboardingTesting";
import { FDA_STATUS, homeIndexStarted, markdownCount, rootsAnswer } from "../../testing/fileAnswers";

const START = 500_000;
const staged = ({ stage }: { stage: string }) => ({ ok: true, stage, completed: false });

afterEach(() => {
  vi.useRealTimers();
  resetPage();
});

describe("Your files", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("with access granted scans at once, ignores an older index record, and moves on 0.9 s after its own is done", async () => {
    let index: unknown = { phase: "done", updatedAt: START - 5000, total: 40, done: 40 };
    const { module, invoke } = await loadInShell(() => import("./FilesStep"), answerFrom({
      fda_status: FDA_STATUS,
      roots: rootsAnswer("/home/ann", [{ path: "/home/ann/Documents", kind: "documents" }]),
      start_home_index: homeIndexStarted("/home/ann"),
      count_markdown: ({ path }: Record<string, unknown>) => markdownCount(path, 7),
      zelko_progress: () => ({ dedup: null, index, memories: null }),
      data_sources_scan: {
        markdownLoose: 7, markdownInVaults: 3, pdf: 0, obsidianFound: true, vaultCount: 1, vaults: [{ name: "Vault", noteCount: 3 }],
      },
      notion_detect: () => Promise.reject("Command notion_detect not found"),
      murmio_detect: serverDownAnswer("murmio_detect"),
      dictation_detect: serverDownAnswer("dictation_detect"),
      onboarding_stage_set: staged,
    }));
    vi.useFakeTimers();
    const next = vi.fn();
    render(<module.FilesStep next={next} now={() => START} />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("Scanning your files")).toBeTruthy();
    expect(callsOf(invoke, "onboarding_stage_set")).toEqual([{ stage: "access:scanning" }]);
    expect(callsOf(invoke, "count_markdown")).toEqual([{ path: "/home/ann" }]);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(document.querySelector("[data-source=obsidian]")?.textContent).toBe("1 Obsidian vault · 3 notes");

    await act(() => vi.advanceTimersByTimeAsync(3000));
    expect(screen.queryByText("All set")).toBeNull();
    expect(next).not.toHaveBeenCalled();

    index = { phase: "running", updatedAt: START + 100, total: 10, done: 4 };
    await act(() => vi.advanceTimersByTimeAsync(1200));
    expect(screen.getByText("4 / 10 files indexed")).toBeTruthy();
    index = { phase: "done", updatedAt: START + 900, total: 10, done: 10 };
    await act(() => vi.advanceTimersByTimeAsync(1200));
    expect(screen.getByText("All set")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(899));
    expect(next).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(next).toHaveBeenCalledOnce();
  });

  it("shows the found view when the roots cannot be read", async () => {
    const { module } = await loadInShell(() => import("./FilesStep"), answerFrom({
      fda_status: FDA_STATUS, zelko_progress: { dedup: null, index: null, memories: null }, onboarding_stage_set: staged,
    }));
    render(<module.FilesStep next={() => {}} />);
    expect(await screen.findByText("Your home is indexing.")).toBeTruthy();
  });
});
