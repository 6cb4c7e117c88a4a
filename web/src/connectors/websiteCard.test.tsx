import { configure, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({
  api: { websiteStatus: vi.fn(), websiteConnect: vi.fn(), websiteScan: vi.fn(), websiteUpdateSite: vi.fn(), websiteRemoveSite: vi.fn(), filesStatus: vi.fn() },
}));
const { api } = await import("../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { WebsiteCard } = await import("./WebsiteCard");
const { FilesCard } = await import("./FilesCard");
const { scanMessage } = await import("./websiteTexts");

beforeEach(() => {
  for (const fn of Object.values(mocked)) fn.mockReset();
});
afterEach(cleanup);

describe("the website scan message", { timeout: 20_000 }, () => {
  it.each([
    [{ ok: true, pagesCrawled: 5, pagesUnchanged: 5, memoriesCarriedForward: 8 }, "Nothing on acme.test has changed since the last scan, so Tavro kept the 8 memories it already has and skipped re-reading it."],
    [{ ok: true, pagesCrawled: 5, pagesUnchanged: 2, memoriesInserted: 4, inboxCandidates: 1 }, "Read 3 pages and learned 4 memories about acme.test. 2 unchanged pages were skipped. 1 are waiting in your inbox to review."],
    [{ ok: true, pagesCrawled: 2, pagesUnchanged: 1, memoriesInserted: 1 }, "Read 1 page and learned 1 memories about acme.test. 1 unchanged page was skipped."],
    [{ ok: true, singlePage: true, pagesCrawled: 1, memoriesInserted: 2 }, "It is a single-page site, so Tavro read the whole page and learned 2 memories about acme.test."],
    [{ ok: false, error: "already_syncing", busyWith: "other.test" }, "Already scanning other.test. Sites scan one at a time, so try again when it finishes."],
    [{ ok: false, error: "already_syncing" }, "Already scanning a site. Sites scan one at a time, so try again when it finishes."],
    [{ ok: false, error: "brain_offline" }, "Could not scan the site. Check the address and that your AI (Ollama or your cloud key) is set up."],
  ])("%j", (result, message) => {
    expect(scanMessage(result, "acme.test")).toBe(message);
  });
});

describe("the website card", { timeout: 20_000 }, () => {
  it("offers the default relations for an empty list and adds a site only once a relation is chosen", async () => {
    mocked.websiteStatus.mockResolvedValue({ connected: false, sites: [], relationOptions: [] });
    mocked.websiteConnect.mockResolvedValue({ ok: true });
    render(<WebsiteCard />);
    const add = (await screen.findByRole("button", { name: "Add website" })) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText("Website address"), { target: { value: "   " } });
    expect(add.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Website address"), { target: { value: " acme.test " } });
    expect(add.disabled).toBe(true);
    expect(screen.getByText(/Pick what this site is to you first/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "It is a vendor or tool I use" }));
    fireEvent.click(add);
    await screen.findByText("Added. Scan it whenever you are ready, and Tavro will read it and keep the durable facts.");
    expect(mocked.websiteConnect).toHaveBeenCalledWith("acme.test", { relationKind: "vendor", relationDetail: null });
  });

  it("a site never scanned offers no full re-read; one scanned shows what is left", async () => {
    mocked.websiteStatus.mockResolvedValue({
      connected: true,
      sites: [
        { id: "1", host: "new.test", connected: true },
        { id: "2", host: "old.test", connected: true, lastScanAt: 1, relationKind: "own", relationLabel: "I own it", forceScansRemaining: 1, forceScansAllowed: 2, parentSiteId: "1" },
      ],
    });
    render(<WebsiteCard />);
    expect(await screen.findByText("Not scanned yet.")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: /Full re-read/ }).map((b) => b.textContent)).toEqual(["Full re-read (1 left)"]);
    expect(screen.getByText("part of new.test")).toBeTruthy();
    expect(screen.getByText("relationship not set")).toBeTruthy();
  });
});

describe("the local-files card", { timeout: 20_000 }, () => {
  it.each([
    [{ ok: true, filesPending: 1, memories: 3 }, "1 file is still queued to be read. "],
    [{ ok: true, filesPending: 0 }, "Every indexed file has been read. "],
  ])("%j", async (answer, start) => {
    mocked.filesStatus.mockResolvedValue(answer);
    render(<FilesCard go={() => {}} />);
    expect((await screen.findByText(/Most files hold nothing/)).textContent?.startsWith(start)).toBe(true);
  });

  it("a failed status says the index cannot be read", async () => {
    mocked.filesStatus.mockRejectedValue(new Error("x"));
    render(<FilesCard go={() => {}} />);
    expect(await screen.findByText("Cannot read the index right now")).toBeTruthy();
  });
});
