import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { enterPreview, resetPage } from "../testing/desktopShell";
import { DesktopNotificationsBlock } from "./DesktopNotificationsBlock";
import { InternalPage } from "./InternalPage";
import { NotificationsPage } from "./NotificationsPage";
import { UpdateRow, type UpdateSeams, UpdatesSupportPage } from "./UpdatesSupportPage";

afterEach(resetPage);

const updates = (over: Partial<UpdateSeams> = {}): UpdateSeams => ({
  version: async () => "1.4.0",
  check: async () => ({ available: false }),
  install: async () => ({ ok: true }),
  ...over,
});
const status = () => screen.getByRole("status").textContent;

describe("the update row", () => {
  it.each([
    ["The update server did not answer.", "Check for updates", updates({ check: async () => ({ available: false, error: "The update server did not answer." }) })],
    ["You have the latest version.", "Check for updates", updates()],
    ["This build of Tavro has no update service, so it cannot check for newer versions. Get them where you got this one.", "Check for updates",
      updates({ check: async () => ({ available: false, noService: true }) })],
    ["Version 1.5.0 is ready to install.", "Install and restart", updates({ check: async () => ({ available: true, version: "1.5.0", currentVersion: "1.4.0", notes: "" }) })],
  ])("after a check reads %j and offers %j", async (line, buttonText, seams) => {
    render(<UpdateRow seams={seams} />);
    expect(await screen.findByText("Tavro 1.4.0")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    await waitFor(() => expect(status()).toBe(line));
    expect(screen.getByRole("button", { name: buttonText })).toBeTruthy();
  });

  it("shows an install that did not go through as a failure", async () => {
    render(<UpdateRow seams={updates({
      check: async () => ({ available: true, version: "1.5.0", currentVersion: "1.4.0", notes: "" }),
      install: async () => ({ ok: false, error: "No update is ready to install." }),
    })} />);
    fireEvent.click(await screen.findByRole("button", { name: "Check for updates" }));
    fireEvent.click(await screen.findByRole("button", { name: "Install and restart" }));
    await waitFor(() => expect(status()).toBe("No update is ready to install."));
  });

  it("offers replaying onboarding only with a way to replay it", () => {
    const { rerender } = render(<UpdatesSupportPage updates={updates()} />);
    expect(screen.queryByRole("button", { name: "Replay" })).toBeNull();
    const replay = vi.fn();
    rerender(<UpdatesSupportPage updates={updates()} replayOnboarding={replay} />);
    fireEvent.click(screen.getByRole("button", { name: "Replay" }));
    expect(replay).toHaveBeenCalled();
  });
});

describe("the internal page", () => {
  it("removes the stored mode for the internal view and hides the classic row in the user view", () => {
    enterPreview("user");
    render(<InternalPage />);
    const modes = within(screen.getByRole("radiogroup", { name: "Show the app as" }));
    expect(screen.queryByRole("switch", { name: "Classic view" })).toBeNull();
    fireEvent.click(modes.getByRole("radio", { name: "Internal (all features)" }));
    expect(localStorage.getItem("tavro-preview-mode")).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Classic view" }));
    expect(localStorage.getItem("tavro-classic-view")).toBe("1");
    expect(screen.getByRole("switch", { name: "Classic view" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByText("outlook_page")).toBeTruthy();
  });
});

describe("the desktop notifications block", () => {
  const shell = { shell: true, invoke: vi.fn(async () => false) };
  const presetChosen = () => within(screen.getByRole("radiogroup", { name: "Desktop notifications" })).getAllByRole("radio")
    .find((r) => r.getAttribute("aria-checked") === "true")?.textContent ?? null;

  it("names the preset the kinds make up, and a mix of its own as custom", () => {
    localStorage.setItem("tavro-bots-notify-prefs", JSON.stringify({ v: 1, events: { needs: true, failed: true }, sound: true }));
    render(<DesktopNotificationsBlock label="Desktop notifications" shell seams={shell} />);
    expect(presetChosen()).toBe("Only when it needs me");
    fireEvent.click(screen.getByRole("switch", { name: "Plan limit reached or resumed" }));
    expect(presetChosen()).toBeNull();
    expect(screen.getByText(/Your own mix, set below\./)).toBeTruthy();
  });

  it("reads corrupt preferences as everything on with sound", () => {
    localStorage.setItem("tavro-bots-notify-prefs", "{oops");
    render(<DesktopNotificationsBlock label="Desktop notifications" shell seams={shell} />);
    expect(presetChosen()).toBe("All");
    expect(screen.getByRole("switch", { name: "Play a sound" }).getAttribute("aria-checked")).toBe("true");
  });

  it("says a test was not sent when the computer refuses it", async () => {
    const refusing = { shell: true, invoke: vi.fn(async (name: string) => (name.endsWith("request_permission") ? "denied" : false)) };
    render(<DesktopNotificationsBlock label="Desktop notifications" shell seams={refusing} />);
    fireEvent.click(screen.getByRole("button", { name: "Send a test notification" }));
    expect(await screen.findByText(/^Tavro could not send it\./)).toBeTruthy();
    expect(await screen.findByText("Your computer is blocking Tavro's notifications")).toBeTruthy();
  });

  it("is absent outside the desktop program while the daily report is shown", async () => {
    render(<NotificationsPage shell={false} call={async () => ({ settings: { enabled: false, by: "18:00", email: true }, last: null })} />);
    expect(screen.getByText("Notifications work in the Tavro app on your computer.")).toBeTruthy();
    expect(await screen.findByRole("switch", { name: "Send me a daily report" })).toBeTruthy();
    expect(screen.queryByRole("radiogroup", { name: "Desktop notifications" })).toBeNull();
    expect(screen.queryByText("Bots on the screen edge")).toBeNull();
  });
});
