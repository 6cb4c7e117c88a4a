import { render, screen } from "@testing-library/react";
import { LOAD_TIMEOUT_MS, SCREEN_LOADED } from "../testing/shellModule";
import { ClassicSettings, DashboardView } from "./screens";

describe("a screen loaded when first shown", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    ["a view", () => <DashboardView go={() => {}} />, "The next useful things Tavro can do with your files and AI apps.", false],
    ["an overlay", () => <ClassicSettings tab="general" setTab={() => {}} onClose={() => {}} replayOnboarding={() => {}}
      theme="light" setTheme={() => {}} aiMode="local" setAiMode={() => {}} />,
    "Choose where Tavro's AI runs. You can switch any time.", true],
  ])("shows %s as loading meanwhile, then the screen", async (_kind, element, label, overlay) => {
    const { container } = render(element());
    expect(screen.getByRole("status", { name: "Loading" })).toBeTruthy();
    expect(!!container.querySelector(".overlay")).toBe(overlay);
    expect(await screen.findByText(label, { selector: "p" }, SCREEN_LOADED)).toBeTruthy();
    expect(screen.queryByRole("status", { name: "Loading" })).toBeNull();
  });
});
