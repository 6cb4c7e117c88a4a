import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { localModels } from "../../testing/localModels";
import { serverDownAnswer } from "../../testing/serverDown";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { answerFrom, callsOf } from "../frame/onboardingTesting";
import { homeIndexStarted } from "../../testing/fileAnswers";

afterEach(resetPage);

describe("memory engine screens", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("keeps the key save disabled for a key of spaces, and saves a real key with the provider's model", async () => {
    const { module, invoke } = await loadInShell(() => import("./MemoryEngineStep"), answerFrom({
      local_models_set: localModels({ settings: { engineChosen: true } }), start_home_index: homeIndexStarted("/home/ann"),
    }));
    const done = vi.fn();
    const setBrain = vi.fn();
    render(<module.MemoryEngineStep aiMode="local" setAiMode={() => {}} setBrain={setBrain} done={done} goPrivate={() => {}} />);
    fireEvent.click(screen.getByRole("radio", { name: /Your own API key/ }));
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    fireEvent.click(await screen.findByRole("button", { name: "Claude" }));
    const save = screen.getByRole("button", { name: "Save key and continue" }) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText("Claude key"), { target: { value: "   " } });
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Claude key"), { target: { value: " sk-ant-1 " } });
    fireEvent.click(save);
    await act(async () => {});
    expect(callsOf(invoke, "local_models_set")[1]).toEqual({
      settings: { cloudProvider: "anthropic", anthropicKey: "sk-ant-1", engineChosen: true, cloudModel: "claude-sonnet-4-5" },
    });
    expect(setBrain).toHaveBeenCalledWith("ready");
    expect(done).toHaveBeenCalledOnce();
  });

  it("starts on the mode in force, and shows its message and stays when the choice cannot be saved", async () => {
    const { module, invoke } = await loadInShell(() => import("./MemoryEngineStep"), answerFrom({
      local_models_set: serverDownAnswer("local_models_set"),
    }));
    const done = vi.fn();
    render(<module.MemoryEngineStep aiMode="cloud" setAiMode={() => {}} setBrain={() => {}} done={done} goPrivate={() => {}} />);
    expect(screen.getByRole("radio", { checked: true }).textContent).toContain("Your own API key");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Could not save that choice. Nothing has changed. Try again.");
    expect(callsOf(invoke, "local_models_set")).toEqual([{ settings: { aiMode: "cloud", engineChosen: true } }]);
    expect(done).not.toHaveBeenCalled();
  });

  it.each([
    ["unknown while our server is down", serverDownAnswer("local_models_status"), true],
    ["installed", localModels({ ollama: { install: { installed: true } } }), true],
    ["not installed", localModels(), false],
  ])("Private AI offers the automatic set-up for an Ollama install state %s, beside the local AI manager: %j", async (_state, status, offered) => {
    const { module } = await loadInShell(() => import("./PrivateAiStep"), answerFrom({ local_models_status: status }));
    render(<module.PrivateAiStep next={() => {}} setBrain={() => {}} />);
    expect(await screen.findByText("Set up your private AI")).toBeTruthy();
    expect(!!screen.queryByRole("button", { name: "Set up automatically" })).toBe(offered);
    expect(await screen.findByText("Turn on your brain")).toBeTruthy();
  });

  it("Private AI names the engine it found, and shows the local AI manager only once asked", async () => {
    const status = localModels({
      ollama: { running: true, install: { installed: true } }, effective: { chatModel: "llama3.2:3b", embedModel: "nomic-embed-text" },
    });
    const { module, invoke } = await loadInShell(() => import("./PrivateAiStep"), answerFrom({ local_models_status: status }));
    const setBrain = vi.fn();
    render(<module.PrivateAiStep next={() => {}} setBrain={setBrain} />);
    expect(await screen.findByText("Your private AI is ready")).toBeTruthy();
    expect(screen.getByText(/Ollama detected and running/)).toBeTruthy();
    expect(setBrain).toHaveBeenCalledWith("ready");
    expect(callsOf(invoke, "local_models_status")).toHaveLength(1);
    const disclosure = screen.getByText("Change the model or manage local AI").closest("details")!;
    disclosure.open = true;
    fireEvent(disclosure, new Event("toggle"));
    expect(await screen.findByText("Local brain is ready")).toBeTruthy();
  });
});
