import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { cloudStatus, localModels } from "../testing/localModels";
import { serverDownAnswer } from "../testing/serverDown";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { callsTo, fakeProgram } from "./modelsTesting";

afterEach(resetPage);

const DOWN = serverDownAnswer("cloud_status");

async function card(commands: Record<string, unknown>) {
  const loaded = await loadInShell(() => import("./CloudKeyCard"), fakeProgram({
    cloud_models: { chat: [], embed: [], unavailable: true }, reembed_status: { running: false, total: 0, done: 0 }, ...commands,
  }));
  render(<loaded.module.CloudKeyCard />);
  return loaded;
}

describe("cloud key card", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("with the server down asks for an OpenRouter key, offers only the default model and shows the test's error", async () => {
    await card({ cloud_status: DOWN, cloud_test: { ok: false, error: "zelko not running" } });
    expect(await screen.findByText("Add your OpenRouter key")).toBeTruthy();
    const models = screen.getByLabelText("Cloud chat model") as HTMLSelectElement;
    expect(Array.from(models.options).map((o) => o.value)).toEqual(["deepseek/deepseek-v4-flash"]);
    fireEvent.change(screen.getByLabelText("OpenRouter key"), { target: { value: "sk-or-1" } });
    fireEvent.click(screen.getByRole("button", { name: "Test key" }));
    expect(await screen.findByText("Key test failed: zelko not running")).toBeTruthy();
  });

  it("does not call a key saved when the save answered the fallback", async () => {
    const { invoke } = await card({ cloud_status: DOWN, local_models_set: serverDownAnswer("local_models_set") });
    fireEvent.change(await screen.findByLabelText("OpenRouter key"), { target: { value: " sk-or-1 " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Could not save the API key.")).toBeTruthy();
    expect(screen.queryByText("OpenRouter key saved.")).toBeNull();
    expect(callsTo(invoke, "local_models_set")[0]).toEqual({
      settings: { aiMode: "cloud", cloudProvider: "openrouter", openrouterKey: "sk-or-1", cloudModel: "deepseek/deepseek-v4-flash" },
    });
    expect((screen.getByLabelText("OpenRouter key") as HTMLInputElement).value).toBe(" sk-or-1 ");
  });

  it("saves a Claude key, clears the field and reads the status again", async () => {
    let saved = false;
    const { invoke } = await card({
      cloud_status: () => cloudStatus(saved
        ? { aiMode: "cloud", cloudProvider: "anthropic", hasKey: true, hasAnthropicKey: true, keyHint: "sk-ant-…9f", keyStore: "keyring" }
        : { aiMode: "cloud" }),
      local_models_set: () => {
        saved = true;
        return localModels({ settings: { aiMode: "cloud", cloudProvider: "anthropic" } });
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: "Claude" }));
    expect(screen.getByRole("button", { name: /Claude Sonnet 4.6/ }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.change(screen.getByLabelText("Claude key"), { target: { value: "sk-ant-1" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Claude key saved.")).toBeTruthy();
    expect(screen.getByText("Claude key saved")).toBeTruthy();
    expect(screen.getByText("sk-ant-…9f")).toBeTruthy();
    expect(callsTo(invoke, "local_models_set")[0]).toEqual({ settings: { aiMode: "cloud", cloudProvider: "anthropic", anthropicKey: "sk-ant-1" } });
    expect(callsTo(invoke, "cloud_status").length).toBeGreaterThanOrEqual(2);
  });

  it("says where the saved key is kept", async () => {
    for (const [holder, text] of [["file", /Kept in a file only your account can read/], ["keyring", /Kept in your system keyring/]] as const) {
      await card({
        cloud_status: cloudStatus({ aiMode: "cloud", hasKey: true, hasOpenrouterKey: true, keyHint: "…9f", keyStore: holder,
          keyStores: { openrouter: holder, anthropic: null, openai: null } }),
      });
      expect(await screen.findByText(text)).toBeTruthy();
      cleanup();
      resetPage();
    }
  });
});
