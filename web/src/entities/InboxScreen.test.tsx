import { cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api", () => ({ api: { inboxList: vi.fn(), inboxResolve: vi.fn() } }));
const { api } = await import("../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { InboxScreen } = await import("./InboxScreen");
const { checkCommandAnswer } = await import("../testing/contracts");

// What the resolve answers: the inbox as it stands after it, or why it could not.
const inboxNow = () => ({ approvals: [], questions: [], items: [], counts: { approvals: 0, questions: 0, total: 0 } });
const BRAIN_DOWN = { ...inboxNow(), ok: false, error: "The brain is not running. Start it and try again." };
const FAILED_BODY = { error: "background task failed: database is locked", unavailable: true };
function resolves(...answers: unknown[]) {
  for (const answer of answers) {
    checkCommandAnswer("inbox_resolve", answer);
    mocked.inboxResolve.mockResolvedValueOnce(answer);
  }
}

const NOW = 1_800_000_000_000;
let approvals: Record<string, unknown>[];
let questions: Record<string, unknown>[];

beforeEach(() => {
  for (const fn of Object.values(mocked)) fn.mockReset();
  approvals = [
    { id: "m1", memory: { fact: "Ada leads the launch", confidence: 85 }, createdAt: NOW - 89_000 },
    { id: "r1", detail: '"The user prefers tea" (from "Daily notes", 1% sure)', source: "/notes/daily.md", createdAt: NOW - 25 * 3600_000 },
  ];
  questions = [{ id: "aboutme:missing:timezone", source: "about_me", payload: { kind: "about_me", key: "timezone" } }];
  mocked.inboxList.mockImplementation(async () => ({
    approvals, questions, counts: { approvals: approvals.length, questions: questions.length },
  }));
});
afterEach(cleanup);

const card = (id: string) => within(document.querySelector(`[data-id="${id}"]`) as HTMLElement);

describe("the inbox screen", { timeout: 20_000 }, () => {
  it("shows each candidate's chip and age, review order first, and a 1% figure as 1%", async () => {
    render(<InboxScreen now={() => NOW} />);
    await screen.findByText("Memory candidate");
    expect(screen.getByRole("tab", { name: "Candidates · 2" })).toBeTruthy();
    expect(card("r1").getByText("Needs review · 1%")).toBeTruthy();
    expect(card("r1").getByText("Note · Daily notes · 1d ago")).toBeTruthy();
    expect(card("m1").getByText("Likely right · 85%")).toBeTruthy();
    expect(card("m1").getByText("Tavro · just now")).toBeTruthy();
    expect([...document.querySelectorAll("[data-id]")].map((e) => e.getAttribute("data-id"))).toEqual(["r1", "m1"]);
  });

  it("saves an edited memory, cannot save a blank one, and reloads after resolving", async () => {
    mocked.inboxResolve.mockImplementation(async (id: string) => {
      approvals = approvals.filter((a) => a.id !== id);
      return inboxNow();
    });
    render(<InboxScreen now={() => NOW} />);
    const text = await screen.findByLabelText("Edit memory before saving");
    fireEvent.change(text, { target: { value: "   " } });
    expect((card("m1").getByRole("button", { name: "Save memory" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(text, { target: { value: " Ada leads the spring launch " } });
    fireEvent.click(card("m1").getByRole("button", { name: "Save memory" }));
    await waitFor(() => expect(screen.queryByText("Memory candidate")).toBeNull());
    expect(mocked.inboxResolve).toHaveBeenCalledWith("m1", "approve", "Ada leads the spring launch");
    expect(mocked.inboxList).toHaveBeenCalledTimes(2);
  });

  it("keeps the typed answer and says why when the resolve fails", async () => {
    resolves(BRAIN_DOWN, FAILED_BODY);
    render(<InboxScreen now={() => NOW} />);
    fireEvent.click(await screen.findByRole("tab", { name: "Questions · 1" }));
    const answer = await screen.findByPlaceholderText("Example: Asia/Karachi");
    expect(screen.getByText("Which time zone should be saved for scheduling?")).toBeTruthy();
    fireEvent.change(answer, { target: { value: "  Europe/Lisbon " } });
    fireEvent.click(screen.getByRole("button", { name: "Save answer" }));
    expect((await screen.findByRole("alert")).textContent).toBe("The brain is not running. Start it and try again.");
    await waitFor(() => expect((screen.getByPlaceholderText("Example: Asia/Karachi") as HTMLTextAreaElement).value).toBe("  Europe/Lisbon "));
    expect(mocked.inboxResolve).toHaveBeenCalledWith("aboutme:missing:timezone", "answer", "Europe/Lisbon");
    fireEvent.click(screen.getByRole("button", { name: "Save answer" }));
    await waitFor(() => expect(screen.getByRole("alert").textContent).toBe("background task failed: database is locked"));
    expect((screen.getByPlaceholderText("Example: Asia/Karachi") as HTMLTextAreaElement).value).toBe("  Europe/Lisbon ");
  });

  it("resets the filter and order on a tab change, and clears a filter that leaves nothing", async () => {
    approvals = [approvals[0]];
    render(<InboxScreen now={() => NOW} />);
    await screen.findByText("Memory candidate");
    fireEvent.click(screen.getByRole("button", { name: "Profile facts" }));
    await screen.findByText("No items match this view.");
    fireEvent.change(screen.getByLabelText("Order"), { target: { value: "source" } });
    fireEvent.click(screen.getByRole("tab", { name: "Questions · 1" }));
    expect(screen.getByRole("button", { name: "All" }).getAttribute("aria-pressed")).toBe("true");
    expect((screen.getByLabelText("Order") as HTMLSelectElement).value).toBe("newest");
    fireEvent.click(screen.getByRole("tab", { name: "Candidates · 1" }));
    fireEvent.click(screen.getByRole("button", { name: "Needs review" }));
    fireEvent.click(await screen.findByRole("button", { name: "Clear filters" }));
    expect(screen.getByText("Memory candidate")).toBeTruthy();
  });

  it("shows the empty texts when the inbox cannot load", async () => {
    mocked.inboxList.mockRejectedValue(new Error("down"));
    render(<InboxScreen now={() => NOW} />);
    await screen.findByText("No memory candidates to review.");
    expect(screen.getByText("Quiet means Tavro has nothing uncertain to ask you about right now.")).toBeTruthy();
  });
});
