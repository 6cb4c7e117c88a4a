import { fireEvent, render, screen } from "@testing-library/react";
import { callsTo, fakeProgram } from "../models/modelsTesting";
import { resetPage } from "../testing/desktopShell";
import { cloudStatus } from "../testing/localModels";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { rootsAnswer } from "../testing/fileAnswers";

afterEach(resetPage);

async function banner(reextract: Record<string, unknown>, aiMode = "local") {
  const loaded = await loadInShell(() => import("./ReextractBanner"), fakeProgram({
    cloud_status: cloudStatus({ aiMode }), reextract_status: reextract, roots: rootsAnswer("/home/u"),
    zelko_progress: { dedup: null, index: null, memories: { phase: "idle" } }, build_rebuild_all: { ok: true, started: true, running: true, root: "/home/u" },
  }));
  render(<loaded.module.ReextractBanner />);
  return loaded;
}

describe("re-extraction banner", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("offers the memories drawn without a model to the model set up since, and rebuilds them", async () => {
    const { invoke } = await banner({ localCount: 0, plainCount: 12, modelReady: true, total: 12 });
    expect(await screen.findByText(/12 of your memories were drawn without an AI model/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Rebuild memories" }));
    fireEvent.click(screen.getByRole("button", { name: "Rebuild now" }));
    expect(await screen.findByText(/Rebuilding your memories with your AI model/)).toBeTruthy();
    expect(callsTo(invoke, "build_rebuild_all")[0]).toEqual({ root: "/home/u" });
  });

  it("stays hidden while no model could read them", async () => {
    await banner({ localCount: 0, plainCount: 12, modelReady: false, total: 12 });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(screen.queryByText(/drawn without an AI model/)).toBeNull();
  });
});
