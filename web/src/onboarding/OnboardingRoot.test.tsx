import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { localModels } from "../testing/localModels";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { answerFrom, callsOf, type Replies } from "./frame/onboardingTesting";
import { serverDownAnswer } from "../testing/serverDown";
import { FDA_STATUS } from "../testing/fileAnswers";

afterEach(() => {
  resetPage();
  window.history.replaceState(null, "", "/");
});

async function renderRoot(initialStep: number, commands: Replies, routes: Replies = {}) {
  const { module, invoke } = await loadInShell(() => import("./OnboardingRoot"), answerFrom(commands, routes));
  const finished = vi.fn();
  const setBrain = vi.fn();
  const setAiMode = vi.fn();
  render(<module.OnboardingRoot initialStep={initialStep} brain="off" setBrain={setBrain} aiMode="local"
    setAiMode={setAiMode} onFinish={finished} />);
  await act(async () => {});
  return { invoke, finished, setBrain, setAiMode };
}

const stages = (invoke: Parameters<typeof callsOf>[0]) => callsOf(invoke, "onboarding_stage_set").map((a) => a.stage);

describe("onboarding root", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("skips the AI picks to a finish, writing the starter bot but importing nothing", async () => {
    const { invoke, finished } = await renderRoot(0, {
      local_models_status: localModels({ settings: { engineChosen: true } }),
      onboarding_stage_set: ({ stage }: { stage: string }) => ({ ok: true, stage, completed: stage === "completed" }),
    }, { bots_ensure_standard: { bot: { id: "b7" } }, bots_ai_detect: {} });
    fireEvent.click(await screen.findByText("I use something else, skip"));
    await waitFor(() => expect(finished).toHaveBeenCalledWith("off", { botsFirst: true }));
    expect(localStorage.getItem("tavro-bots-active")).toBe("b7");
    expect(stages(invoke)).toEqual(["ai", "completed"]);
    const routes = callsOf(invoke, "bots_call").map((a) => a.route);
    expect(routes).not.toContain("bots_importfrom_run");
    expect(routes).not.toContain("bots_model_set");
  });

  it("leads a user with no engine chosen from the AI picks to the engine chooser, on the private AI", async () => {
    const { invoke, finished, setAiMode } = await renderRoot(0, {
      local_models_status: localModels({ settings: { engineChosen: false } }),
      local_models_set: localModels({ settings: { engineChosen: true } }),
    }, { bots_ai_detect: {} });
    fireEvent.click(await screen.findByText("I use something else, skip"));
    expect(await screen.findByText("Which AI should build your memory?")).toBeTruthy();
    expect(screen.getByRole("radio", { checked: true }).textContent).toContain("Private AI on this computer");
    expect(screen.queryByRole("radio", { name: /Tavro's AI/ })).toBeNull();
    expect(callsOf(invoke, "local_models_set")).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(await screen.findByText("Set up your private AI")).toBeTruthy();
    expect(callsOf(invoke, "local_models_set")).toEqual([{ settings: { aiMode: "local", engineChosen: true } }]);
    expect(setAiMode).toHaveBeenCalledWith("local");
    expect(finished).not.toHaveBeenCalled();
    expect(stages(invoke)).toEqual(["ai", "mode", "brain"]);
  });

  it("asks for an engine after Your files while our server is down, and the chooser's skip still reaches the app", async () => {
    const { finished, setBrain } = await renderRoot(3, {
      fda_status: FDA_STATUS,
      local_models_status: serverDownAnswer("local_models_status"),
      local_models_set: serverDownAnswer("local_models_set"),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Continue" }));
    expect(await screen.findByText("Which AI should build your memory?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Could not save that choice. Nothing has changed. Try again.");
    fireEvent.click(screen.getByText("Skip, I'll pick one in Settings"));
    expect(setBrain).toHaveBeenCalledWith("off");
    expect(finished).toHaveBeenCalledWith("off", { botsFirst: true });
  });

  it("goes back one step, and jumps back through the step bar to a reached step", async () => {
    const { invoke } = await renderRoot(1, {});
    fireEvent.click(await screen.findByText("Skip for now"));
    expect(await screen.findByText("Where do you work, or what do you run?")).toBeTruthy();
    fireEvent.click(screen.getByText("← Back"));
    expect(await screen.findByText("Let Tavro get to know you")).toBeTruthy();
    const bar = screen.getByRole("navigation", { name: "Setup steps" });
    const company = [...bar.querySelectorAll("button")].find((b) => b.textContent?.includes("Your company"))!;
    expect(company.hasAttribute("disabled")).toBe(false);
    fireEvent.click(company);
    expect(await screen.findByText("Where do you work, or what do you run?")).toBeTruthy();
    expect(stages(invoke)).toEqual(["linkedin", "website", "linkedin", "website"]);
  });
});
