import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge } from "../testing/fakeBridge";
import { LOAD_TIMEOUT_MS } from "../testing/shellModule";
import { NotificationsPage } from "./NotificationsPage";
import { NOT_PLACEABLE_TEXT, SpineEdgeSettings } from "./SpineEdgeSettings";

afterEach(() => {
  cleanup();
  localStorage.clear();
  delete window.__TAVRO__;
});

async function settle() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

// The program's answers: no system here lets it move other windows.
function desktop({ placeable = true } = {}) {
  return installFakeBridge("main", (name) => {
    if (name === "spine_room") return { supported: false, trusted: false };
    if (name === "spine_current") return { bot: null, edge: "left", placeable };
    return null;
  });
}

const moveRow = () => screen.queryByText("Move other windows out of the way", { selector: ".b-row-title" });

describe("the Spine edge settings", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("offer the side only while the rail is on, and prompt for room once", async () => {
    const bridge = desktop();
    render(<SpineEdgeSettings />);
    await settle();
    expect(bridge.named("spine_room")).toEqual([{ on: false, prompt: false }]);
    expect(screen.getByText("Bots on the screen edge").className).toBe("b-label");
    expect(screen.queryByRole("radiogroup", { name: "Spine side" })).toBeNull();

    fireEvent.click(screen.getByRole("switch", { name: "Show Spine" }));
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Right" }));
    await settle();
    expect(screen.getByRole("radio", { name: "Right" }).getAttribute("aria-checked")).toBe("true");
    expect(bridge.named("spine_set")).toEqual([{ on: true, edge: "left" }, { on: true, edge: "right" }]);
    expect(bridge.named("spine_room").slice(1)).toEqual([{ on: true, prompt: true }, { on: true, prompt: false }]);
    expect(JSON.parse(localStorage.getItem("tavro-spine")!)).toEqual({ on: true, edge: "right", room: true });
    // This system cannot move other windows: that row never shows.
    expect(moveRow()).toBeNull();

    fireEvent.focus(window);
    await settle();
    expect(bridge.named("spine_room").at(-1)).toEqual({ on: true, prompt: false });
  });

  it("say why there is no rail where windows cannot place themselves", async () => {
    desktop({ placeable: false });
    localStorage.setItem("tavro-spine", '{"on":true}');
    render(<SpineEdgeSettings />);
    await settle();
    expect(screen.getByText(NOT_PLACEABLE_TEXT)).toBeTruthy();
    expect(screen.queryByRole("switch", { name: "Show Spine" })).toBeNull();
    expect(screen.queryByRole("radiogroup", { name: "Spine side" })).toBeNull();
  });

  it("come last on the Notifications page, after the daily report", async () => {
    desktop();
    render(<NotificationsPage shell call={async () => ({ settings: { enabled: false, by: "18:00", email: true }, last: null })} />);
    await screen.findByRole("switch", { name: "Send me a daily report" });
    const labels = [...document.querySelectorAll(".b-label")].map((e) => e.textContent);
    expect(labels.at(-1)).toBe("Bots on the screen edge");
  });

  it("render nothing outside the desktop program", () => {
    const { container } = render(<SpineEdgeSettings />);
    expect(container.innerHTML).toBe("");
  });
});
