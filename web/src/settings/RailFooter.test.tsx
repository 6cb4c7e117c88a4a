import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { initialsOf, popoverPlacement, RailFooter, type RailFooterProps } from "./RailFooter";

afterEach(() => localStorage.clear());

describe("the account button's initials", () => {
  it.each([
    ["ana.lopez@example.com", "AL"],
    ["ana@example.com", "A"],
    ["mary-jane_watson@example.com", "MJ"],
    ["", "?"],
    [null, "?"],
  ])("%j gives %j", (email, initials) => {
    expect(initialsOf(email)).toBe(initials);
  });
});

describe("placing the pop-up", () => {
  it.each([
    [{ left: 20, top: 700 }, 230, 1200, { left: 20, width: 230, bottom: 692, maxHeight: 684 }],
    [{ left: 1100, top: 700 }, 230, 1200, { left: 962, width: 230, bottom: 692, maxHeight: 684 }],
    [{ left: 2, top: 300 }, 250, 1200, { left: 8, width: 250, bottom: 292, maxHeight: 284 }],
  ])("above the anchor %o, kept 8 px inside the window", (anchor, width, view, placed) => {
    expect(popoverPlacement(anchor, width, view)).toEqual(placed);
  });
});

function footer(overrides: Partial<RailFooterProps> = {}) {
  const props: RailFooterProps = {
    me: null, theme: "light", setTheme: vi.fn(), onConnectApps: vi.fn(), onOpenSettings: vi.fn(), onAuthChanged: vi.fn(),
    onSupport: vi.fn(), onShortcuts: vi.fn(), ...overrides,
  };
  render(<div className="b-app"><RailFooter {...props} /></div>);
  return props;
}

describe("the rail footer", () => {
  it("moves through the help menu with the arrows, wrapping, and Escape closes only the pop-up", async () => {
    const behind = vi.fn();
    window.addEventListener("keydown", behind);
    footer();
    const help = screen.getByRole("button", { name: "Help and feedback" });
    fireEvent.click(help);
    const menu = screen.getByRole("menu", { name: "Help and feedback" });
    const items = within(menu).getAllByRole("menuitem");
    await waitFor(() => expect(document.activeElement).toBe(items[0]));
    fireEvent.keyDown(document.activeElement!, { key: "ArrowUp" });
    expect(document.activeElement).toBe(items[2]);
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(document.activeElement).toBe(items[0]);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(help);
    expect(behind.mock.calls.map(([e]) => (e as KeyboardEvent).key)).not.toContain("Escape");
    window.removeEventListener("keydown", behind);
  });

  it("closes a menu before its item acts, and switches from one menu to the other", () => {
    const props = footer({ me: "ana.lopez@example.com" });
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    expect(screen.getByRole("menu", { name: "Account" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Help and feedback" }));
    expect(screen.queryByRole("menu", { name: "Account" })).toBeNull();
    fireEvent.click(screen.getByRole("menuitem", { name: "Report a bug" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(props.onSupport).toHaveBeenCalledWith("bug");
  });

  it("switches the theme to the other one", () => {
    const props = footer({ theme: "dark" });
    fireEvent.click(screen.getByRole("button", { name: "Switch to light mode" }));
    expect(props.setTheme).toHaveBeenCalledWith("light");
  });

  it("counts a remembered account as signed in until the session answers", async () => {
    footer({ me: "ana.lopez@example.com" });
    expect(screen.getByRole("button", { name: "Account" }).textContent).toBe("AL");
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    const menu = screen.getByRole("menu", { name: "Account" });
    expect(within(menu).getByRole("menuitem", { name: "Sign out" })).toBeTruthy();
    // Outside the desktop program the session answers signed out.
    await waitFor(() => expect(within(menu).getByRole("menuitem", { name: "Sign in" })).toBeTruthy());
    expect(menu.textContent).toContain("ana.lopez@example.com");
  });
});
