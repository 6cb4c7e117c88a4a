import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";


// The kinds of work that reported, over the three our server always answers.
let progress: object = {};
const progressAnswer = () => ({ dedup: null, index: null, memories: null, ...progress });

// What the memory build's routes answer for each operation, as the program relays them.
const BUILD_STATUS = { added: 0, currentFile: "", done: 2, engineWait: null, error: null, phase: "paused", snoozedUntil: null, total: 8 };
const controlled = (op: string): object => {
  if (op === "snooze") return { ok: true, snoozedUntil: Date.now() + 7 * 24 * 60 * 60 * 1000 };
  if (op === "approve" || op === "cancel") return { ok: true, status: {}, approvalMode: "ask" };
  if (op === "mode_ask" || op === "mode_auto") return { mode: op === "mode_ask" ? "ask" : "auto" };
  return { approvalMode: "ask", status: BUILD_STATUS };
};
// The program's answer while our server is down: nothing changed.
const ENGINE_DOWN = {
  error: "Tavro's memory engine is not running, so the memory build was not changed. Try again in a moment.",
  ok: false, status: { phase: "idle" }, unavailable: true,
};
let control = controlled;

async function renderPill() {
  const { module, invoke } = await loadInShell(() => import("./BackgroundPill"), (name, args) =>
    name === "zelko_progress" ? progressAnswer() : name === "memories_build_control" ? control(String(args.op)) : {},
  );
  render(<module.BackgroundPill />);
  await tick(0);
  return invoke;
}

const tick = (ms: number) => act(async () => {
  await vi.advanceTimersByTimeAsync(ms);
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-01T09:00:00Z"));
  progress = {};
  control = controlled;
});
afterEach(() => {
  vi.useRealTimers();
  resetPage();
});

describe("BackgroundPill", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows only the green dot when nothing runs and nothing asks", async () => {
    await renderPill();
    expect(screen.getByTitle("All caught up")).toBeTruthy();
  });

  it("shows the first row, the count of the others, and the details with pause", async () => {
    progress = {
      index: { phase: "running", done: 1, total: 4 },
      memories: { phase: "running", done: 2, total: 8 },
    };
    const invoke = await renderPill();
    expect(screen.getByText("Indexing your home · 25%")).toBeTruthy();
    expect(screen.getByText("+1")).toBeTruthy();
    fireEvent.click(screen.getByText("Indexing your home · 25%"));
    expect(screen.getByText("Working in the background")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Pause" }));
    expect(invoke).toHaveBeenCalledWith("memories_build_control", { op: "pause" });
    await tick(3000);
    expect(screen.getByRole("button", { name: "Pausing…" })).toBeTruthy();
    progress = { memories: { phase: "paused", done: 2, total: 8 } };
    await tick(1000);
    expect(screen.getByRole("button", { name: "Resume" })).toBeTruthy();
  });

  it("clears a failed pause request", async () => {
    progress = { memories: { phase: "running", done: 2, total: 8 } };
    control = () => ENGINE_DOWN;
    await renderPill();
    fireEvent.click(screen.getByText("Building memories · 25%"));
    fireEvent.click(screen.getByRole("button", { name: "Pause" }));
    await tick(0);
    expect(screen.getByRole("button", { name: "Pause" })).toBeTruthy();
  });

  it("says All set for four seconds when the work ends", async () => {
    progress = { index: { phase: "running", done: 1, total: 4 } };
    await renderPill();
    progress = {};
    await tick(1000);
    expect(screen.getByText("All set")).toBeTruthy();
    await tick(4000);
    expect(screen.queryByText("All set")).toBeNull();
    expect(screen.getByTitle("All caught up")).toBeTruthy();
  });

  it("puts the waiting card aside for a day, then until 1,700 files wait", async () => {
    progress = { build: { pending: 1000, pausedByUser: false } };
    await renderPill();
    expect(screen.getByText(`${(1000).toLocaleString()} notes waiting`)).toBeTruthy();
    expect(screen.getByText("waiting for your OK")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Hide for a day"));
    expect(screen.queryByText(/notes waiting/)).toBeNull();
    progress = { build: { pending: 1000, pausedByUser: true } };
    // A day and an hour later, without a poll for every second in between.
    vi.setSystemTime(Date.now() + 25 * 60 * 60 * 1000);
    await tick(1000);
    expect(screen.queryByText(/notes waiting/)).toBeNull();
    progress = { build: { pending: 1700, pausedByUser: true } };
    await tick(1000);
    expect(screen.getByText(`${(1700).toLocaleString()} notes waiting`)).toBeTruthy();
    expect(screen.getByText("paused by you")).toBeTruthy();
  });

  it("offers the items to read and asks for folders first when the scope needs a choice", async () => {
    progress = { build: { pending: 900, approval: { needed: true, pending: 900, imports: [{ count: 334, label: "emails" }] } } };
    await renderPill();
    expect(screen.getByText("1.2k to read")).toBeTruthy();
    fireEvent.click(screen.getByText("1.2k to read"));
    expect(screen.getByRole("dialog", { name: "1234 new items to read" })).toBeTruthy();
    fireEvent.click(screen.getByText("Not this week"));
    expect(screen.queryByText("1.2k to read")).toBeNull();
    expect(JSON.parse(localStorage.getItem("tavro-approval-snooze")!)).toEqual({ at: Date.now(), count: 1234 });

    progress = { build: { approval: { needed: true, scope: { needsChoice: true, folders: [{ path: "/home/a/Notes", label: "Notes", checked: true }] } } } };
    await tick(1000);
    expect(screen.getByRole("button", { name: "Start with 1 folder" })).toBeTruthy();
  });
});
