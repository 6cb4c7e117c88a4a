import { act, render, screen } from "@testing-library/react";
import { OutlookPage, draftAge } from "./OutlookPage";

const NOW = Date.UTC(2026, 5, 10, 12, 0);

describe("the Outlook page", () => {
  it.each([
    [20_000, "just now"],
    [30_000, "1 min ago"],
    [90_000, "2 min ago"],
    [59 * 60_000, "59 min ago"],
    [23.4 * 3_600_000, "23 h ago"],
    [23.6 * 3_600_000, "1 d ago"],
    [60 * 3_600_000, "3 d ago"],
  ])("reads a draft %d ms old as %s", (age, words) => {
    expect(draftAge(NOW - age, NOW)).toBe(words);
  });

  it.each([
    [{ available: true }, "Windows only for now"],
    [{ available: true, platform: "darwin" }, "Windows only for now"],
    [{ available: true, platform: "win32" }, "Not used yet"],
    [{ available: true, platform: "win32", last_draft_at: NOW - 90_000 }, "Last draft 2 min ago"],
  ])("shows %o as %s", async (status, words) => {
    render(<OutlookPage call={vi.fn(async () => status)} now={() => NOW} />);
    expect(await screen.findByText(words)).toBeTruthy();
  });

  it("says when drafts are not on, and nothing more", async () => {
    render(<OutlookPage call={vi.fn(async () => ({ available: false }))} />);
    expect(await screen.findByText("Outlook drafts are not on for this account yet.")).toBeTruthy();
    expect(screen.queryByText("Add-in")).toBeNull();
  });

  it("keeps the last status through a failed read and stops reading once closed", async () => {
    vi.useFakeTimers();
    try {
      const answers: (() => unknown)[] = [
        () => ({ available: true, product_name: "Acme", model: { label: "Llama 3", region: "This PC" } }),
        () => { throw new Error("engine busy"); },
        () => ({ available: true, product_name: "Acme", model: { label: "Qwen" } }),
      ];
      const call = vi.fn(async () => answers.shift()!());
      const { unmount } = render(<OutlookPage call={call} />);
      await act(async () => {});
      expect(screen.getByText("Llama 3")).toBeTruthy();
      expect(screen.getByText("If Acme is closed")).toBeTruthy();
      await act(async () => vi.advanceTimersByTime(15_000));
      expect(screen.getByRole("alert").textContent).toBe("engine busy");
      expect(screen.getByText("Llama 3")).toBeTruthy();
      await act(async () => vi.advanceTimersByTime(15_000));
      expect(screen.queryByRole("alert")).toBeNull();
      expect(screen.getByText("Qwen")).toBeTruthy();
      unmount();
      await act(async () => vi.advanceTimersByTime(60_000));
      expect(call).toHaveBeenCalledTimes(3);
    } finally {
      vi.useRealTimers();
    }
  });
});
