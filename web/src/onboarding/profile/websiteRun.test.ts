import { hostOf, readingRun, runFromSite, websiteErrorMessage } from "./websiteRun";

const START = 1_000_000;
const run = readingRun("s1", "acme.com", START);

describe("a website read", () => {
  it.each([
    ["still syncing", { syncing: true, syncDone: 3, syncTotal: 9 }, "reading", null],
    ["an error from before the read started", { lastScanError: { error: "crawl_error", at: START - 1001 } }, "reading", null],
    ["an error since the read started", { lastScanError: { error: "crawl_error", at: START - 1000 } }, "failed", "crawl_error"],
    ["pending without a reason", { pending: true }, "failed", "ai_unavailable"],
    ["scanned with pages", { lastScanAt: START + 10, pageCount: 12 }, "done", null],
    ["scanned without pages", { lastScanAt: START + 10, pageCount: 0 }, "failed", "no_pages"],
    ["an old scan", { lastScanAt: START - 5000, pageCount: 12 }, "reading", null],
  ])("%s", (_case, site, state, error) => {
    const moved = runFromSite(run, site);
    expect(moved.state).toBe(state);
    expect(moved.error).toBe(error);
  });

  it("finds the host of a bare address and names the site in its messages", () => {
    expect(hostOf("acme.com/pricing")).toBe("acme.com");
    expect(hostOf("http://shop.acme.com")).toBe("shop.acme.com");
    expect(websiteErrorMessage("no_pages", "")).toContain("We opened that site but found no pages");
  });
});
