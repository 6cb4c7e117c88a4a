import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { enterPreview, resetPage } from "../testing/desktopShell";
import { FDA_STATUS, markdownCount, rootsAnswer } from "../testing/fileAnswers";
import { serverDownAnswer } from "../testing/serverDown";
import { type Answerer, LOAD_TIMEOUT_MS, loadInShell, SCREEN_LOADED } from "../testing/shellModule";
import { cloudStatus } from "../testing/localModels";
import { installLabel } from "./UpdateBanner";


const answers: Record<string, unknown> = {};
// A command the program answers with null (the Spine's) keeps that null.
const answer: Answerer = (name) => {
  if (name in answers) return answers[name];
  const down = serverDownAnswer(name);
  return down === undefined ? {} : down;
};

beforeEach(() => {
  for (const key of Object.keys(answers)) delete answers[key];
  // What the program answers of its own, whether our server runs or not.
  answers.roots = rootsAnswer("/home/ann");
  answers.fda_status = FDA_STATUS;
  window.history.replaceState(null, "", "/");
});
afterEach(() => {
  resetPage();
  sessionStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});

describe("window router", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("renders the Spine card in window spine-fly, never the app root", async () => {
    const { module } = await loadInShell(() => import("./WindowRouter"), answer, "spine-fly");
    render(<module.WindowRouter />);
    expect(await screen.findByText("Loading...", {}, SCREEN_LOADED)).toBeTruthy();
    expect(document.querySelector(".sp-card")).toBeTruthy();
    expect(screen.queryByText("Tavro")).toBeNull();
  });

  it("renders the app root when the label cannot be read", async () => {
    const { module } = await loadInShell(() => import("./WindowRouter"), answer);
    Object.defineProperty(window.__TAVRO__!, "label", { get: () => { throw new Error("gone"); } });
    expect(module.currentLabel()).toBe("main");
  });
});

describe("AppRoot", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens the app phase in the dark theme from the query and stores both", async () => {
    window.history.replaceState(null, "", "/?screen=app&theme=dark");
    const { module, invoke, emit } = await loadInShell(() => import("./AppRoot"), answer);
    render(<module.AppRoot />);
    await act(async () => {});
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    expect(localStorage.getItem("tavro-theme")).toBe("dark");
    expect(localStorage.getItem("tavro-phase")).toBe("app");
    expect(localStorage.getItem("tavro-aiMode")).toBe("local");
    expect(emit).toHaveBeenCalledWith("spine:theme", "dark", undefined);
    expect(invoke).toHaveBeenCalledWith("brain_set", { state: "off" });
    expect(invoke).not.toHaveBeenCalledWith("local_models_set", expect.anything());
    expect(await screen.findByRole("navigation", { name: "Bots" }, SCREEN_LOADED)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Minimize" })).toBeTruthy();
  });

  it("adopts the AI mode that cloud_status reports", async () => {
    localStorage.setItem("tavro-aiMode", "local");
    answers.cloud_status = cloudStatus({ aiMode: "subscription" });
    const { module } = await loadInShell(() => import("./AppRoot"), answer);
    render(<module.AppRoot />);
    await waitFor(() => expect(localStorage.getItem("tavro-aiMode")).toBe("subscription"));
    expect(await screen.findByText("Which AIs do you use?", {}, SCREEN_LOADED)).toBeTruthy();
  });

  it("reads a stored AI mode this build does not offer as the default, and never saves it", async () => {
    window.history.replaceState(null, "", "/?screen=app");
    localStorage.setItem("tavro-aiMode", "managed");
    answers.cloud_status = { error: "boom", unavailable: true };
    const { module, invoke } = await loadInShell(() => import("./AppRoot"), answer);
    render(<module.AppRoot />);
    expect(await screen.findByRole("navigation", { name: "Bots" }, SCREEN_LOADED)).toBeTruthy();
    expect(localStorage.getItem("tavro-aiMode")).toBe("local");
    expect(invoke).not.toHaveBeenCalledWith("local_models_set", expect.anything());
  });

  it("opens the device set-up prompt once, and not again in the session once put aside", async () => {
    window.history.replaceState(null, "", "/?screen=app");
    answers.build_coverage = {
      coverage: { done: 0, failures: { failed: 0, transientFailed: 0 }, memoriesActive: 0, pending: 0, total: 0 },
      engine: { mode: "local", reason: null, usable: true },
      worker: { added: 0, currentFile: null, done: 0, engineWait: null, error: null, phase: "idle", snoozedUntil: null, total: 0 },
    };
    answers.zelko_progress = { dedup: null, index: { phase: "idle" }, memories: null };
    answers.count_markdown = markdownCount("/home/ann", 12);
    const { module } = await loadInShell(() => import("./AppRoot"), answer);
    const first = render(<module.AppRoot />);
    expect(await screen.findByText("Finish setting up this device", {}, SCREEN_LOADED)).toBeTruthy();
    expect(await screen.findByText("12 notes & PDFs", {}, SCREEN_LOADED)).toBeTruthy();
    expect(screen.getByText("~")).toBeTruthy();
    fireEvent.click(screen.getByText("Later"));
    expect(sessionStorage.getItem("tavro-device-setup-skip")).toBe("1");
    first.unmount();
    render(<module.AppRoot />);
    await act(async () => {});
    expect(screen.queryByText("Finish setting up this device")).toBeNull();
  });
});

describe("SharedSetupImport", { timeout: LOAD_TIMEOUT_MS }, () => {
  // A code may come from another version of Tavro, with kinds of item this one does not name.
  const pack = {
    ok: true,
    pack: { name: "Writer kit", description: "For writers" },
    items: [
      { type: "agent", name: "Editor", content: "Edit." }, { type: "agent", name: "Critic", content: "Criticise." },
      { type: "zeta", name: "Z" }, { type: "skill", name: "Outline first", content: "Outline." },
      { type: "claude-md", name: "CLAUDE.md", content: "Be brief." },
    ],
    counts: { agent: 2, zeta: 1, skill: 1, "claude-md": 1 },
    itemCount: 5,
  };

  async function openWith(packAnswer: unknown) {
    answers.pack_by_code = packAnswer;
    const { module, listeners } = await loadInShell(() => import("./SharedSetupImport"), answer);
    render(<module.SharedSetupImport />);
    await act(async () => {});
    await act(async () => listeners.get("deep-link://import")?.("  CODE-1 "));
  }

  it("counts what the pack installs by kind and claims no safety check", async () => {
    await openWith(pack);
    expect(screen.getByText("Writer kit")).toBeTruthy();
    expect(screen.getByText("5 items to add")).toBeTruthy();
    const lines = within(screen.getAllByRole("list")[0]);
    expect(lines.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["1 Skill", "2 Agents", "1 CLAUDE.md", "1 zeta"]);
    expect(screen.queryByText(/Verified safe/)).toBeNull();
  });

  it("names every item before the user accepts, with the command of each MCP server", async () => {
    await openWith({
      ...pack,
      counts: { skill: 1, mcp: 2 },
      itemCount: 3,
      items: [
        { type: "skill", name: "Outline first" },
        { type: "mcp", name: "files", config: { command: "npx", args: ["-y", "@acme/files-mcp", "/home/ann/My Notes"] } },
        { type: "mcp", name: "mystery", config: { type: "http", url: "https://mcp.example.com" } },
      ],
    });
    const installs = within(screen.getByRole("list", { name: "What it installs" }));
    expect(installs.getAllByRole("listitem").map((li) => li.textContent)).toEqual([
      "Skill: Outline first",
      "MCP server: filesRuns npx -y @acme/files-mcp '/home/ann/My Notes'",
      "MCP server: mysteryThe command it runs is not given.",
    ]);
  });

  it("turns a signed-out failure into the sign-in hint", async () => {
    answers.config_import_code = { ok: false, error: "401 Unauthorized" };
    await openWith(pack);
    fireEvent.click(screen.getByText("Add to my Claude setup"));
    const hint = "Sign in on the Team tab to import, or use Copy manual setup on the web page.";
    expect(await screen.findByText(hint, {}, SCREEN_LOADED)).toBeTruthy();
  });

  it("closes silently when the answer is marked unavailable", async () => {
    await openWith({ error: "background task failed: the lookup stopped", unavailable: true });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("picks up a code that arrived before the page was ready", async () => {
    answers.take_import_code = "EARLY";
    answers.pack_by_code = pack;
    answers.config_import_code = {
      ok: true, skipped: [], applied: [{ type: "skill", name: "Outline first" }, { type: "agent", name: "Editor" }, { type: "agent", name: "Critic" }],
    };
    const { module, invoke } = await loadInShell(() => import("./SharedSetupImport"), answer);
    render(<module.SharedSetupImport />);
    expect(await screen.findByText("Writer kit", {}, SCREEN_LOADED)).toBeTruthy();
    expect(invoke).toHaveBeenCalledWith("pack_by_code", { code: "EARLY" });
    fireEvent.click(screen.getByText("Add to my Claude setup"));
    expect(await screen.findByText("Added 3 items to your Claude setup.", {}, SCREEN_LOADED)).toBeTruthy();
  });
});

describe("update banner button", () => {
  it.each<[Parameters<typeof installLabel>, string]>([
    [[null, null, false], "Install & restart"],
    [[{ phase: "started", downloaded: 0, total: 0 }, null, true], "Downloading…"],
    [[{ phase: "downloading", downloaded: 50, total: 200 }, null, true], "Downloading 25%"],
    [[{ phase: "installing", downloaded: 200, total: 200 }, null, true], "Installing…"],
    [[null, "Update failed. Please try again.", false], "Retry"],
  ])("%j reads %s", (args, label) => {
    expect(installLabel(...args)).toBe(label);
  });
});

describe("DemoShell", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows the demo bar in demo mode, and leaves for the app root on Exit demo", async () => {
    enterPreview("demo");
    const { module, invoke } = await loadInShell(() => import("./WindowRouter"), answer);
    render(<module.WindowRouter />);
    await act(async () => {});
    // The demo bar is a live region; the screen below may still show its own
    // loading status while its code arrives.
    const bar = (await screen.findByText("New user demo", {}, SCREEN_LOADED)).closest("[role='status']");
    expect(bar?.getAttribute("aria-live")).toBe("polite");
    expect(screen.getByText("Onboarding", { selector: "[aria-current]" })).toBeTruthy();
    // Only the framework's own window and update calls reach the program.
    expect(invoke.mock.calls.filter(([name]) => !name.startsWith("host:"))).toEqual([]);
    fireEvent.click(screen.getByText("Exit demo"));
    await act(async () => {});
    expect(screen.queryByText("New user demo")).toBeNull();
    expect(localStorage.getItem("tavro-preview-mode")).toBeNull();
  });
});
