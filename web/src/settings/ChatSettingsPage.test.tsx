import { fireEvent, render, screen, within } from "@testing-library/react";
import { ChatSettingsPage } from "./ChatSettingsPage";

afterEach(() => localStorage.clear());

const settle = () => within(screen.getByRole("radiogroup", { name: "Settle quiet threads" }));
const settleChosen = () => settle().getAllByRole("radio").find((r) => r.getAttribute("aria-checked") === "true")?.textContent;

describe("the chat settings page", () => {
  it("reads a settle value that is not offered as seven days, and stores Off as 0", () => {
    localStorage.setItem("tavro.settleDays", "5");
    render(<ChatSettingsPage />);
    expect(settleChosen()).toBe("7 days");
    fireEvent.click(settle().getByRole("radio", { name: "Off" }));
    expect(localStorage.getItem("tavro.settleDays")).toBe("0");
    expect(settleChosen()).toBe("Off");
  });

  it("follows a reply style chosen in another window", () => {
    render(<ChatSettingsPage />);
    expect((screen.getByRole("radio", { name: /^Brief/ }) as HTMLInputElement).checked).toBe(true);
    localStorage.setItem("tavro.replyStyle", "quiet");
    fireEvent(window, new StorageEvent("storage", { key: "tavro.replyStyle" }));
    expect((screen.getByRole("radio", { name: /^Quiet/ }) as HTMLInputElement).checked).toBe(true);
  });

  it("offers the archived threads only with a way to open them", () => {
    const open = vi.fn();
    const { rerender } = render(<ChatSettingsPage />);
    expect(screen.queryByRole("button", { name: "Open" })).toBeNull();
    rerender(<ChatSettingsPage onOpenArchived={open} />);
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    expect(open).toHaveBeenCalled();
  });
});
