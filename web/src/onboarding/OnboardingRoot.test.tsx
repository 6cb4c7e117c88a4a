import { act, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { localModels } from "../testing/localModels";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { deferred } from "../testing/deferred";
import { answerFrom, callsOf, type Replies } from "./frame/onboardingTesting";
import { homeIndexStarted } from "../testing/fileAnswers";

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
  it("applies only the later of two overlapping engine switches", async () => {
    const statuses = [deferred(), deferred()];
    let call = 0;
    const { module, invoke } = await loadInShell(() => import("./engine/engineSwitch"), answerFrom({
      local_models_status: () => statuses[call++].promise,
      local_models_set: () => Promise.reject("down"),
    }));
    const { result } = renderHook(() => module.useEngineSwitch({ setAiMode: () => {}, setBrain: () => {} }));
    act(() => {
      void result.current.run();
      void result.current.run();
    });
    await act(async () => statuses[1].resolve(localModels({ settings: { engineChosen: true } })));
    expect(result.current.state).toBe("set");
    await act(async () => statuses[0].resolve(localModels({ settings: { engineChosen: false } })));
    expect(result.current).toMatchObject({ state: "set", busy: false, message: null });
    expect(callsOf(invoke, "local_models_set")).toHaveLength(0);
  });

  it("shows a failed switch in the warning bar, and a retry that succeeds clears it", async () => {
    let chosen = false;
    await renderRoot(1, {
      local_models_status: () => localModels({ settings: { engineChosen: chosen } }),
      local_models_set: () => Promise.reject("Command local_models_set not found"),
    });
    expect((await screen.findByRole("status")).textContent).toContain("Tavro could not switch its AI on for your account.");
    chosen = true;
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await waitFor(() => expect(screen.queryByText(/Carry on setting up/)).toBeNull());
  });

  it("switches Tavro's AI on at start when no engine was chosen", async () => {
    const { invoke, setAiMode, setBrain } = await renderRoot(1, {
      local_models_status: localModels({ settings: { engineChosen: false } }),
      local_models_set: localModels({ settings: { aiMode: "managed", engineChosen: true } }),
      start_home_index: homeIndexStarted("/home/ann"),
    });
    expect(callsOf(invoke, "local_models_set")).toEqual([{ settings: { aiMode: "managed", engineChosen: true } }]);
    expect(setAiMode).toHaveBeenCalledWith("managed");
    expect(setBrain).toHaveBeenCalledWith("ready");
    expect(callsOf(invoke, "start_home_index")).toHaveLength(1);
  });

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

  it("ends on the failure screen when the engine is off, and its skip still reaches the app", async () => {
    const { finished, setBrain } = await renderRoot(0, {}, { bots_ai_detect: {} });
    fireEvent.click(await screen.findByText("I use something else, skip"));
    expect(await screen.findByText("Tavro has not switched its AI on")).toBeTruthy();
    expect(screen.queryByText(/Carry on setting up/)).toBeNull();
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
