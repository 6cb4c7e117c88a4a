import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { localModels } from "../testing/localModels";
import { serverDownAnswer } from "../testing/serverDown";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { callsTo, fakeProgram } from "./modelsTesting";

afterEach(resetPage);

const model = (name: string, source: string, family: string | null = null, parameterSize: string | null = null) => ({ name, source, family, parameterSize });
const RUNNING = { running: true, install: { installed: true } };
const STATUS = localModels({
  effective: { chatModel: "qwen3:8b" },
  ollama: { ...RUNNING, models: [model("qwen3:8b", "ollama", "qwen3", "8.2B"), model("nomic-embed-text", "ollama", "nomic-bert", "137M")] },
  lmstudio: { ...RUNNING, models: [model("gemma-3", "lmstudio")] },
});
const HOST = { host: "http://127.0.0.1:11434", configured: null, running: true };
const FALLBACK = serverDownAnswer("local_models_set");

async function card(commands: Record<string, unknown>) {
  const loaded = await loadInShell(() => import("./LocalModelsCard"), fakeProgram({
    local_models_status: STATUS, ollama_get_host: HOST, ollama_set_host: HOST, ...commands,
  }));
  render(<loaded.module.LocalModelsCard />);
  await screen.findByText("Local brain is ready");
  fireEvent.click(screen.getByRole("button", { name: "Advanced" }));
  await act(async () => {});
  return loaded;
}

describe("local models card", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("saves LM Studio with a cleared chat model and says so when the server took it", async () => {
    const { invoke } = await card({ local_models_set: { ...STATUS, settings: { ...STATUS.settings, chatProvider: "lmstudio" } } });
    fireEvent.click(screen.getByRole("button", { name: /LM Studio/ }));
    const chat = screen.getByLabelText(/Chat model/) as HTMLSelectElement;
    expect(Array.from(chat.options).map((o) => o.textContent)).toEqual(["Automatic", "gemma-3 (LM Studio)"]);
    fireEvent.click(screen.getByRole("button", { name: "Save advanced settings" }));
    expect(await screen.findByText("Advanced settings saved.")).toBeTruthy();
    expect(callsTo(invoke, "local_models_set")[0]).toEqual({
      settings: { chatProvider: "lmstudio", chatModel: null, embedModel: null, lmstudioHost: "http://127.0.0.1:1234" },
    });
  });

  it.each([
    ["a fallback status", FALLBACK],
    ["a failed body", { error: "background task failed: disk full", unavailable: true }],
  ])("shows the error, not the saved message, for %s", async (_name, answer) => {
    await card({ local_models_set: answer });
    fireEvent.click(screen.getByRole("button", { name: "Save advanced settings" }));
    expect(await screen.findByText("Could not save advanced settings.")).toBeTruthy();
    expect(screen.queryByText("Advanced settings saved.")).toBeNull();
  });

  it("resets to the automatic settings whatever the form holds", async () => {
    const { invoke } = await card({ local_models_set: STATUS });
    fireEvent.change(screen.getByLabelText("Ollama address"), { target: { value: "11500" } });
    fireEvent.click(screen.getByRole("button", { name: "Reset to automatic" }));
    expect(await screen.findByText("Back to automatic.")).toBeTruthy();
    expect(callsTo(invoke, "ollama_set_host").at(-1)).toEqual({ host: "" });
    expect(callsTo(invoke, "local_models_set")[0].settings).toEqual({
      chatProvider: "auto", chatModel: null, embedModel: null, lmstudioHost: "http://127.0.0.1:1234",
    });
  });

  it("asks to retry when starting Ollama answers the program's fallback", async () => {
    const diagnosis = { status: "running-unreachable", host: HOST.host, message: `Ollama runs but does not answer at ${HOST.host}.` };
    const stopped = { ...STATUS, effective: { ...STATUS.effective, chatModel: null }, ollama: { ...STATUS.ollama, running: false, diagnosis } };
    const loaded = await loadInShell(() => import("./LocalModelsCard"), fakeProgram({
      local_models_status: stopped, ollama_get_host: serverDownAnswer("ollama_get_host"),
      ollama_ensure_running: { running: false, installed: null, unavailable: true },
    }));
    render(<loaded.module.LocalModelsCard />);
    fireEvent.click(await screen.findByRole("button", { name: "Start it" }));
    expect(await screen.findByText("Couldn't reach it yet. Hit Recheck in a moment.")).toBeTruthy();
  });
});
