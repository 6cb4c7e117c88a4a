import { render, screen, waitFor } from "@testing-library/react";
import { answerFrom, callsOf } from "../onboarding/frame/onboardingTesting";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell, SCREEN_LOADED } from "../testing/shellModule";

afterEach(() => {
  resetPage();
  window.history.replaceState(null, "", "/");
});

const stages = (invoke: Parameters<typeof callsOf>[0]) => callsOf(invoke, "onboarding_stage_set").map((a) => a.stage);

describe("the onboarding step the address asks for", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens a fresh start (ob=0) on the AI picks without a step bar and reports ai first", async () => {
    window.history.replaceState(null, "", "/?ob=0");
    const { module, invoke } = await loadInShell(() => import("./AppRoot"), answerFrom({}));
    render(<module.AppRoot />);
    expect(await screen.findByText("Which AIs do you use?", {}, SCREEN_LOADED)).toBeTruthy();
    expect(screen.queryByRole("navigation", { name: "Setup steps" })).toBeNull();
    await waitFor(() => expect(stages(invoke)[0]).toBe("ai"));
  });

  it("starts another initial step on that step, with the step bar, and reports it", async () => {
    window.history.replaceState(null, "", "/?ob=2");
    const { module, invoke } = await loadInShell(() => import("./AppRoot"), answerFrom({}));
    render(<module.AppRoot />);
    expect(await screen.findByText("Where do you work, or what do you run?", {}, SCREEN_LOADED)).toBeTruthy();
    const bar = screen.getByRole("navigation", { name: "Setup steps" });
    expect(bar.querySelector("[aria-current=step]")?.textContent).toContain("Your company");
    await waitFor(() => expect(stages(invoke)).toEqual(["website"]));
  });
});
