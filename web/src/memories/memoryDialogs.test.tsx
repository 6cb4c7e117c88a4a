import { configure, act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { rootsAnswer } from "../testing/fileAnswers";

// A loaded machine draws the dialogs slowly.
configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({
  api: {
    remember: vi.fn(), forget: vi.fn(), forgetPlan: vi.fn(), forgetApply: vi.fn(), memoriesFindDuplicates: vi.fn(),
    memoriesMerge: vi.fn(), buildCoverage: vi.fn(), roots: vi.fn(), memoriesBuildControl: vi.fn(), buildScanNew: vi.fn(),
  },
}));
const { api } = await import("../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { MemoryComposer } = await import("./MemoryComposer");
const { DuplicatesDialog } = await import("./DuplicatesDialog");
const { MemoryBuildDialog } = await import("./MemoryBuildDialog");

beforeEach(() => {
  for (const fn of Object.values(mocked)) fn.mockReset();
  mocked.roots.mockResolvedValue(rootsAnswer("/home/u"));
});
afterEach(cleanup);

const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const MEMORIES = [{ id: 4, text: "Pricing is $30 a month" }, { id: 5, text: "The office is in Leeds" }];

function remember(story: string) {
  render(<MemoryComposer initialMode="remember" onClose={() => {}} />);
  fireEvent.change(screen.getByLabelText("What should Tavro remember?"), { target: { value: story } });
  click("Distill into memories");
}

describe("the composer's done step", { timeout: 20_000 }, () => {
  it("says nothing was saved when remember answers saved 0, the server being down", async () => {
    mocked.remember.mockResolvedValue({ saved: 0, unavailable: true });
    remember("The launch moved to next Friday. We hired a second designer.");
    click("Save 2 memories");
    await screen.findByText("Nothing was saved.");
    expect(screen.queryByText(/new memories are saved/)).toBeNull();
  });

  it("sends only the ticked proposals, and a failed body is nothing saved", async () => {
    mocked.remember.mockResolvedValue({ error: "background task failed: database is locked", unavailable: true });
    remember("The launch moved to next Friday. We hired a second designer.");
    fireEvent.click(screen.getAllByRole("checkbox")[1]);
    click("Save 1 memory");
    await screen.findByText("Nothing was saved.");
    expect(mocked.remember.mock.calls[0][0]).toHaveLength(1);
  });

  it("in update, with the server down, says nothing changed instead of that the facts were rewritten", async () => {
    mocked.forgetPlan.mockResolvedValue({ files: [], memories: [], unavailable: true });
    mocked.forget.mockResolvedValue({ forgotten: 0, unavailable: true });
    mocked.remember.mockResolvedValue({ saved: 0, unavailable: true });
    render(<MemoryComposer memories={MEMORIES} onClose={() => {}} />);
    fireEvent.change(screen.getByLabelText("What's out of date?"), { target: { value: "pricing" } });
    fireEvent.change(screen.getByLabelText("What's true now?"), { target: { value: "$50 a month" } });
    click("Preview changes");
    click(await screen.findByRole("button", { name: "Apply to 1 memory" }).then((b) => b.textContent!));
    await screen.findByText("Nothing was saved.");
    expect(screen.queryByText("The old facts now read the way you wrote them.")).toBeNull();
    expect(mocked.forget).toHaveBeenCalledWith([4]);
  });

  it("in forget, says the topic is gone and counts the cleaned notes when the server made the change", async () => {
    mocked.forgetPlan.mockResolvedValue({ memories: [{ id: 4, text: "Pricing is $30 a month", action: "delete" }],
      files: [{ path: "/home/u/p.md", title: "p", lines: [{ line: 2, text: "Pricing is $30 a month" }] }] });
    mocked.forgetApply.mockResolvedValue({
      applied: true, deleted: true, deletedCount: 1, updated: false, updatedCount: 0, filesChanged: 1, snapshots: [],
    });
    render(<MemoryComposer initialMode="forget" memories={MEMORIES} onClose={() => {}} />);
    fireEvent.change(screen.getByLabelText("What should be forgotten?"), { target: { value: "pricing" } });
    click("Preview changes");
    expect(await screen.findByText("removed entirely - and never re-learned")).toBeTruthy();
    click("Apply to 1 memory");
    await screen.findByText("That topic is gone from your memories - and it won't be re-learned.");
    expect(screen.getByText(/1 source note cleaned up too/)).toBeTruthy();
  });
});

describe("the composer's review", { timeout: 20_000 }, () => {
  const PLAN = {
    topic: "the old $30 per month pricing", mode: "forget", words: ["pricing"], count: 2,
    memories: [
      { id: 4, text: "Pricing is $30 a month", action: "delete" },
      { id: 9, text: "Old pricing ended in May", action: "delete" },
    ],
    files: [
      { path: "/home/u/p.md", title: "p", lines: [{ line: 2, text: "Pricing is $30 a month" }], occurrences: 1, action: "remove" },
      { path: "/home/u/q.md", title: "q", lines: [{ line: 5, text: "Old pricing ended in May" }], occurrences: 1, action: "remove" },
    ],
  };

  it("shows what the server's plan found, note lines included, and applies only that plan's ticked parts", async () => {
    mocked.forgetPlan.mockResolvedValue(PLAN);
    mocked.forgetApply.mockResolvedValue({ applied: true, deleted: true, deletedCount: 1, filesChanged: 1 });
    render(<MemoryComposer initialMode="forget" memories={[]} onClose={() => {}} />);
    fireEvent.change(screen.getByLabelText("What should be forgotten?"), { target: { value: "the old $30 per month pricing" } });
    click("Preview changes");
    await screen.findByText("Lines in your notes · 2");
    expect(mocked.forgetPlan).toHaveBeenCalledWith("the old $30 per month pricing", "forget", null);
    expect(screen.getByText("Memories · 2")).toBeTruthy();
    expect(screen.getAllByText("line removed")).toHaveLength(2);
    const boxes = screen.getAllByRole("checkbox");
    expect(boxes).toHaveLength(4);
    fireEvent.click(boxes[1]);
    fireEvent.click(boxes[3]);
    click("Apply to 1 memory");
    await screen.findByText("That topic is gone from your memories - and it won't be re-learned.");
    expect(mocked.forgetPlan).toHaveBeenCalledTimes(1);
    expect(mocked.forgetApply).toHaveBeenCalledWith("the old $30 per month pricing", "forget", [PLAN.memories[0]], [PLAN.files[0]]);
  });
});

describe("the duplicates dialog", { timeout: 20_000 }, () => {
  const GROUPS = {
    scanned: 12, withoutEmbeddings: 0,
    clusters: [[{ id: 1, fact: "A" }, { id: 2, fact: "A again" }], [{ id: 7, fact: "B" }, { id: 8, fact: "b" }, { id: 9, fact: "B." }, { id: 10, fact: "b!" }]],
  };

  it("merges a group into the chosen memory and ends clean", async () => {
    mocked.memoriesFindDuplicates.mockResolvedValue(GROUPS);
    mocked.memoriesMerge.mockResolvedValue({ ok: true });
    render(<DuplicatesDialog onClose={() => {}} />);
    await screen.findByText(/Scanned 12 embedded memories/);
    expect(mocked.memoriesFindDuplicates).toHaveBeenCalledWith();
    fireEvent.click(screen.getByLabelText(/A again/));
    click("Keep selected, discard 1 other");
    await waitFor(() => expect(screen.queryByText("A again")).toBeNull());
    expect(mocked.memoriesMerge).toHaveBeenCalledWith(2, [1]);
    click("Keep selected, discard 3 others");
    await screen.findByText("All duplicates merged. Clean library.");
    expect(mocked.memoriesMerge).toHaveBeenLastCalledWith(7, [8, 9, 10]);
  });

  it.each<[unknown, string]>([
    [{ scanned: 0 }, "No embedded memories found. Run a memory build first so embeddings are generated."],
    [{ scanned: 3, withoutEmbeddings: 4, clusters: [] }, "No duplicates found. (4 memories have no embeddings yet.)"],
    [{ scanned: 3, clusters: [] }, "No duplicates found. Clean library."],
  ])("a scan of %j reads as its empty text", async (answer, text) => {
    mocked.memoriesFindDuplicates.mockResolvedValue(answer);
    render(<DuplicatesDialog onClose={() => {}} />);
    await screen.findByText(text);
  });

  it.each<[unknown, string]>([
    [{ scanned: 5, withoutEmbeddings: 5, clusters: [], threshold: 0.8, by: "words" }, "Compared 5 memories by their words, since no embedding model is set up."],
    [{ scanned: 5, withoutEmbeddings: 5, clusters: [], threshold: 0.8, by: "words", embedError: "the ollama embedding model could not be reached" },
      "Compared 5 memories by their words, since the embedding model did not answer."],
  ])("a scan by words says so rather than counting embedded memories: %j", async (answer, text) => {
    mocked.memoriesFindDuplicates.mockResolvedValue(answer);
    render(<DuplicatesDialog onClose={() => {}} />);
    await screen.findByText(text, { exact: false });
    expect(screen.queryByText(/embedded memories/)).toBeNull();
    expect(screen.queryByText(/have no embeddings yet/)).toBeNull();
  });

  it("shows a rejected scan with Try again, and a rejected merge under the groups", async () => {
    mocked.memoriesFindDuplicates.mockRejectedValueOnce(new Error("Memory server is offline")).mockResolvedValue(GROUPS);
    mocked.memoriesMerge.mockRejectedValue("database is locked");
    render(<DuplicatesDialog onClose={() => {}} />);
    await screen.findByText("Memory server is offline");
    click("Try again");
    click(await screen.findByText("Keep selected, discard 1 other").then((b) => b.textContent!));
    await screen.findByText("database is locked");
    expect(screen.getByText("A again")).toBeTruthy();
  });
});

describe("the memory build dialog", { timeout: 20_000 }, () => {
  it.each<[string, unknown, string]>([
    ["paused", { coverage: { pending: 0 }, worker: { phase: "paused" } }, "Memory build is off"],
    ["idle and nothing pending", { coverage: { pending: 0, memoriesActive: 3 }, worker: { phase: "idle" } }, "Up to date"],
    ["idle with 5 pending", { coverage: { pending: 5 }, worker: null }, "Catching up on your notes"],
  ])("reads %s as its state", async (_name, answer, title) => {
    mocked.buildCoverage.mockResolvedValue(answer);
    render(<MemoryBuildDialog onClose={() => {}} />);
    await screen.findByText(title);
    expect(screen.queryByRole("button", { name: "Turn back on" }) !== null).toBe(title === "Memory build is off");
  });

  it.each<[string, unknown, boolean]>([
    ["the server down", { error: "The local AI brain is offline.", ok: false, status: { phase: "idle" }, unavailable: true }, false],
    ["still paused", { status: { phase: "paused" } }, false],
    ["running again", { status: { phase: "running" }, approvalMode: "auto" }, true],
  ])("says Turned back on only when the answer shows it: %s", async (_name, answer, said) => {
    mocked.buildCoverage.mockResolvedValue({ coverage: { pending: 2 }, worker: { phase: "paused" } });
    mocked.memoriesBuildControl.mockResolvedValue(answer);
    render(<MemoryBuildDialog onClose={() => {}} />);
    click(await screen.findByText("Turn back on").then((b) => b.textContent!));
    await waitFor(() => expect(screen.getByRole("button", { name: "Turn back on" }).hasAttribute("disabled")).toBe(false));
    await act(async () => {});
    expect(screen.queryByText("Turned back on.") !== null).toBe(said);
    expect(mocked.memoriesBuildControl).toHaveBeenCalledWith("resume");
  });

  it("checks for new notes in the home folder and says when the memory is offline", async () => {
    mocked.buildCoverage.mockResolvedValue({ coverage: { pending: 0 }, worker: { phase: "idle" } });
    mocked.buildScanNew.mockResolvedValue({ unavailable: true });
    render(<MemoryBuildDialog onClose={() => {}} />);
    await screen.findByText("Up to date");
    await act(async () => {});
    click("Check for new notes");
    await screen.findByText("Your memory is offline right now.");
    expect(mocked.buildScanNew).toHaveBeenCalledWith("/home/u");
  });
});
