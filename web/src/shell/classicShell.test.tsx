import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { enterPreview, resetPage } from "../testing/desktopShell";
import { folderListing } from "../testing/fileAnswers";
import { serverDownAnswer } from "../testing/serverDown";
import { type Answerer, LOAD_TIMEOUT_MS, loadInShell, SCREEN_LOADED } from "../testing/shellModule";

// The program with our server down, in a home folder holding no notes.
const HOME = "/home/ann";
const answer: Answerer = (name, args) => {
  if (name === "roots") return { roots: [{ name: "Home", path: HOME, kind: "home" }], home: HOME };
  if (name === "build_index") return { root: String(args.root), count: 0, capped: false, files: [], tags: [], backlinks: {} };
  if (name === "source_states") return { folder: String(args.folder), states: {} };
  if (name === "count_markdown") return { path: String(args.path), count: 0 };
  if (name === "get_bookmarks") return { bookmarks: [] };
  if (name === "list_dir") return folderListing(String(args.path));
  // A command the program answers with null (the Spine's) keeps that null.
  const down = serverDownAnswer(name);
  return down === undefined ? {} : down;
};

async function renderInterface(query = "") {
  window.history.replaceState(null, "", `/${query}`);
  enterPreview("internal");
  localStorage.setItem("tavro-classic-view", "1");
  const { module } = await loadInShell(() => import("./InterfaceSwitch"), answer);
  render(
    <module.InterfaceSwitch theme="light" setTheme={() => {}} aiMode="local" setAiMode={() => {}}
      replayOnboarding={() => {}} initialView={null} />,
  );
  await act(async () => {});
}

const sidebar = () => within(screen.getByRole("navigation", { name: "Tavro" }));

afterEach(() => {
  resetPage();
  window.history.replaceState(null, "", "/");
});

describe("classic shell", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("leaves Dashboard and OpenAI to the bots interface and goes back to it", async () => {
    await renderInterface();
    const labels = sidebar().getAllByRole("button").map((b) => b.textContent?.trim());
    expect(labels).toEqual(expect.arrayContaining(["Back to bots", "Claude", "Connections", "Notes", "Memories", "Brain pages"]));
    expect(labels).not.toContain("Dashboard");
    expect(labels).not.toContain("OpenAI");
    expect(await screen.findByText("Nothing open.", {}, SCREEN_LOADED)).toBeTruthy();
    fireEvent.click(sidebar().getByText("Back to bots"));
    expect(localStorage.getItem("tavro-classic-view")).toBe("0");
    expect(await screen.findByRole("navigation", { name: "Bots" }, SCREEN_LOADED)).toBeTruthy();
  });

  it("switches the view on a tavro:navigate event, dashboard included", async () => {
    await renderInterface();
    act(() => void window.dispatchEvent(new CustomEvent("tavro:navigate", { detail: { view: "dashboard" } })));
    expect(await screen.findByText("The next useful things Tavro can do with your files and AI apps.", { selector: "p" },
      SCREEN_LOADED)).toBeTruthy();
  });

  it("keeps the sidebar working when a view fails, and another view clears the error", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await renderInterface("?view=memories&forceError=memories");
    expect(screen.getByRole("alert").textContent).toContain("This view hit an unexpected error");
    expect(screen.getByText("Forced render error (dry-run proof of the error boundary).")).toBeTruthy();
    fireEvent.click(sidebar().getByText("Entities"));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(await screen.findByText("Entities", { selector: "h1" }, SCREEN_LOADED)).toBeTruthy();
    vi.restoreAllMocks();
  });

  it("toggles the search palette with Ctrl+K and opens quick capture with Ctrl+Shift+C", async () => {
    await renderInterface();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Search" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "K", ctrlKey: true, shiftKey: true });
    expect(screen.queryByRole("dialog", { name: "Search" })).toBeNull();
    fireEvent.keyDown(window, { key: "C", ctrlKey: true, shiftKey: true });
    expect(screen.getByRole("dialog", { name: "Quick capture" })).toBeTruthy();
  });

  it("shows the memory's status card at the foot of the sidebar, fed the shell's engine state", async () => {
    window.history.replaceState(null, "", "/");
    enterPreview("internal");
    localStorage.setItem("tavro-classic-view", "1");
    const { module } = await loadInShell(() => import("./InterfaceSwitch"), answer);
    render(
      <module.InterfaceSwitch theme="light" setTheme={() => {}} aiMode="local" setAiMode={() => {}} brain="off" setBrain={() => {}}
        replayOnboarding={() => {}} initialView={null} />,
    );
    const card = await sidebar().findByText("Turn on your memory", {}, SCREEN_LOADED);
    expect(card.closest(".sidebar-foot")).toBeTruthy();
  });

  it("shows the bots interface outside the internal preview whatever the switch says", async () => {
    window.history.replaceState(null, "", "/");
    localStorage.setItem("tavro-classic-view", "1");
    const { module } = await loadInShell(() => import("./InterfaceSwitch"), answer);
    render(
      <module.InterfaceSwitch theme="light" setTheme={() => {}} aiMode="local" setAiMode={() => {}}
        replayOnboarding={() => {}} initialView={null} />,
    );
    expect(await screen.findByRole("navigation", { name: "Bots" }, SCREEN_LOADED)).toBeTruthy();
  });
});
