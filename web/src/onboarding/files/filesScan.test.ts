import { detectedRows, nextProgress, NO_PROGRESS } from "./filesScan";

const START = 100_000;

describe("the files step's index progress", () => {
  it.each([
    ["a record from before the scan started", { phase: "done", updatedAt: START - 1001 }, null, false],
    ["a record without a time once the scan started", { phase: "done" }, null, false],
    ["a record written within a second before the start", { phase: "done", updatedAt: START - 1000 }, "done", true],
    ["a running record after the start", { phase: "running", updatedAt: START + 5, done: 3, total: 9 }, "running", false],
    ["an idle record after the start", { phase: "idle", updatedAt: START + 5 }, null, false],
  ])("%s", (_case, index, shown, finished) => {
    const progress = nextProgress(NO_PROGRESS, { index }, START, true);
    expect(progress.shown?.phase ?? null).toBe(shown);
    expect(progress.finished).toBe(finished);
  });

  it("counts any record before the scan has a start time", () => {
    expect(nextProgress(NO_PROGRESS, { index: { phase: "done", updatedAt: 1 } }, null, false).finished).toBe(true);
  });

  it("finishes when a seen record vanishes after the scan started, not before one was seen", () => {
    const seen = nextProgress(NO_PROGRESS, { index: { phase: "running", updatedAt: START } }, START, true);
    expect(nextProgress(seen, { index: null }, START, true).finished).toBe(true);
    expect(nextProgress(seen, { index: null }, START, false).finished).toBe(false);
    expect(nextProgress(NO_PROGRESS, { index: null }, START, true).finished).toBe(false);
  });
});

describe("the detected sources", () => {
  it("lists the sources with a count, in order, and names vaults and dictation apps", () => {
    const rows = detectedRows({
      scan: { markdownLoose: 12, pdf: 0, obsidianFound: true, vaultCount: 1, markdownInVaults: 1 },
      notion: { found: true, pageCount: 0 },
      murmio: { found: false, noteCount: 4 },
      dictation: { wisprflow: { found: true, noteCount: 3, label: "Wispr Flow" }, willow: { found: true, noteCount: 2 } },
    });
    expect(rows).toEqual([
      { key: "markdown", label: "Markdown files", count: 12 },
      { key: "obsidian", label: "Obsidian vault", count: 1, detail: "1 note" },
      { key: "wisprflow", label: "Wispr Flow", count: 3 },
      { key: "willow", label: "willow", count: 2 },
    ]);
  });
});
