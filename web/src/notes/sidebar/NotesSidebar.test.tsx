import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { folderListing, listedFolder, listedNote, listedPdf, markdownCount, rootsAnswer } from "../../testing/fileAnswers";
import { type Answerer, LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import type { NotesSidebarProps } from "./NotesSidebar";
import { NOT_READY_TEXT } from "./pdfConversion";

const HOME = "/home/ann";
const DIR = "/home/ann/Notes";

const LISTING = folderListing(DIR, {
  folders: [listedFolder(`${DIR}/Projects`, 3)],
  files: [listedNote(`${DIR}/plan.md`, { size: 1536 })],
  pdfs: ["p1.pdf", "p2.pdf", "p3.pdf"].map((name) => listedPdf(`${DIR}/${name}`)),
});

const lists = (files: string[], folders: string[] = []) => ({ aiSuggested: [], files, folders, globs: [] });
const counted = (memories: number) => (_: string, args: Record<string, unknown>) => ({
  memories, files: memories > 0 ? 1 : 0, kind: String(args.kind), path: String(args.path),
});

const BASE: Record<string, Answerer> = {
  roots: () => rootsAnswer(HOME),
  count_markdown: (_, args) => markdownCount(args.path, 1234),
  get_bookmarks: () => ({ bookmarks: [] }),
  notes_scan_folders: () => ({ dismissed: [], found: [], fromCache: false }),
  // our server down: no memory folders known
  memory_scope: () => ({ folders: [], needsChoice: false, unavailable: true }),
  list_dir: () => LISTING,
  source_states: (_, args) => ({ folder: args.folder, states: {} }),
  convert_pdf: (_, args) => ({ target: String(args.path).replace(/\.pdf$/i, ".md"), skipped: false, pages: 1 }),
  ignore_memory_count: counted(0),
  ignore_cascade: (_, args) => ({
    ok: true, kind: args.kind, path: args.path, indexRemoved: 1, memoriesRemoved: 0, removedMemories: false,
    ignore: args.kind === "folder" ? lists([], [String(args.path)]) : lists([String(args.path)]),
  }),
  // A rename answers the entry's new place; a delete the place it was given.
  file_op: (_, args) => {
    const op = args.args as { action: string; path: string; name?: string };
    if (op.action !== "rename") return { path: op.path, name: null, ok: true };
    return { path: `${op.path.replace(/\/[^/]*$/, "")}/${op.name}`, name: op.name, ok: true };
  },
  unignore_reprocess: (_, args) => ({
    ok: true, kind: args.kind, path: args.path, reindexed: 1, requeued: 0, buildKicked: true, ignore: lists([]),
  }),
};

async function renderSidebar(answers: Record<string, Answerer> = {}, props: Partial<NotesSidebarProps> = {}) {
  const { module, invoke } = await loadInShell(() => import("./NotesSidebar"),
    (name, args) => (answers[name] ?? BASE[name] ?? (() => ({})))(name, args));
  const all: NotesSidebarProps = {
    width: 260, root: DIR, path: DIR, setPath: vi.fn(), openNotePath: null, openNote: vi.fn(), tagFilter: null,
    setTagFilter: vi.fn(), allFiles: [], onCollapse: vi.fn(), refreshSignal: 0, ...props,
  };
  const view = render(<module.NotesSidebar {...all} />);
  await act(async () => {});
  const calls = (command: string) => invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);
  const rerender = (more: Partial<NotesSidebarProps>) => view.rerender(<module.NotesSidebar {...all} {...more} />);
  return { props: all, calls, rerender };
}

const row = (text: string) => within(screen.getByText(text).closest(".ns-row") as HTMLElement);
const card = () => within(screen.getByRole("status"));

function openMenuOn(text: string, item: string) {
  fireEvent.contextMenu(screen.getByText(text));
  fireEvent.click(screen.getByRole("menuitem", { name: item }));
}

afterEach(() => {
  resetPage();
  window.history.replaceState(null, "", "/");
  vi.restoreAllMocks();
});

describe("NotesSidebar", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("stops converting all at a conversion that is not ready and leaves the rest to convert", async () => {
    const { calls } = await renderSidebar({
      convert_pdf: (_, args) => (args.path === `${DIR}/p2.pdf`
        ? { error: NOT_READY_TEXT, unavailable: true }
        : { target: `${DIR}/p1.md`, skipped: false, pages: 2 }),
    });
    expect(screen.getByText(/3 PDFs here could become notes/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "convert all" }));
    await waitFor(() => expect(card().getByText("PDF conversion stopped")).toBeTruthy());
    expect(card().getByText(NOT_READY_TEXT)).toBeTruthy();
    expect(calls("convert_pdf")).toEqual([{ path: `${DIR}/p1.pdf` }, { path: `${DIR}/p2.pdf` }]);
    expect(row("p1.pdf").getByText("converted")).toBeTruthy();
    expect(row("p2.pdf").getByTitle(NOT_READY_TEXT).textContent).toBe("failed");
    expect(row("p3.pdf").getByRole("button", { name: "convert" })).toBeTruthy();
    expect(screen.getByText(/2 PDFs here could become notes/)).toBeTruthy();
  });

  it("opens the note the conversion wrote beside an upper-case PDF", async () => {
    const listing = folderListing(DIR, { pdfs: [listedPdf(`${DIR}/report.PDF`)] });
    const { props } = await renderSidebar({ list_dir: () => listing });
    fireEvent.click(row("report.PDF").getByRole("button", { name: "convert" }));
    await waitFor(() => expect(card().getByText("PDF converted")).toBeTruthy());
    fireEvent.click(card().getByRole("button", { name: "Open" }));
    expect(props.openNote).toHaveBeenCalledWith(`${DIR}/report.md`);
  });

  it("hides a folder without memories at once, keeping nothing to ask", async () => {
    const { calls } = await renderSidebar();
    openMenuOn("Projects", "Hide folder from Tavro");
    await waitFor(() => expect(calls("ignore_cascade")).toHaveLength(1));
    expect(calls("ignore_cascade")[0]).toEqual({ path: `${DIR}/Projects`, kind: "folder", removeMemories: false });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("asks before hiding a note with memories and reports a cleanup that did not finish", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const { calls } = await renderSidebar({
      ignore_memory_count: counted(3),
      ignore_cascade: () => ({
        ok: false, kind: "file", path: `${DIR}/plan.md`, removedMemories: false, memoriesRemoved: 0, indexRemoved: 1,
        memError: "store locked", ignore: lists([`${DIR}/plan.md`]),
      }),
    });
    openMenuOn("plan", "Hide from Tavro");
    const dialog = within(await screen.findByRole("dialog"));
    fireEvent.click(dialog.getByRole("button", { name: "Remove 3 memories" }));
    await waitFor(() => expect(alert).toHaveBeenCalled());
    expect(calls("ignore_cascade")[0]).toEqual({ path: `${DIR}/plan.md`, kind: "file", removeMemories: true });
    expect(alert).toHaveBeenCalledWith("Hidden, but some cleanup did not finish: store locked\n"
      + "Try un-ignoring and ignoring again, or restart the brain.");
  });

  it("falls back to a plain ignore rule when the memory count fails, and alerts when that fails too", async () => {
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const { calls } = await renderSidebar({
      ignore_memory_count: () => { throw "brain down"; },
      add_ignore: () => { throw "ignore.json is read-only"; },
    });
    openMenuOn("plan", "Hide from Tavro");
    await waitFor(() => expect(alert).toHaveBeenCalledWith("ignore.json is read-only"));
    expect(calls("add_ignore")).toEqual([{ path: `${DIR}/plan.md`, kind: "file", ai: false }]);
    expect(calls("ignore_cascade")).toEqual([]);
  });

  it("renames through the prompt and trashes only when confirmed", async () => {
    const prompt = vi.spyOn(window, "prompt").mockReturnValue("  ideas.md ");
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    const { calls } = await renderSidebar();
    openMenuOn("plan", "Rename");
    expect(prompt).toHaveBeenCalledWith("New name:", "plan.md");
    openMenuOn("plan", "Delete (trash)");
    expect(confirm).toHaveBeenCalledWith("Move to trash?");
    await waitFor(() => expect(calls("file_op")).toHaveLength(1));
    expect(calls("file_op")).toEqual([{ args: { action: "rename", path: `${DIR}/plan.md`, name: "ideas.md" } }]);
  });

  it("opens a folder made with + Folder, which the listing alone would not show", async () => {
    const { props, calls } = await renderSidebar({
      create_entry: (_name, args) => ({ ok: true, type: "folder", name: "Drafts", path: `${(args as { args: { dir: string } }).args.dir}/Drafts` }),
    });
    fireEvent.click(screen.getByText("+ Folder"));
    const field = screen.getByPlaceholderText("folder name…");
    fireEvent.change(field, { target: { value: " Drafts " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(props.setPath).toHaveBeenCalledWith(`${DIR}/Drafts`));
    expect(calls("create_entry")).toEqual([{ args: { dir: DIR, type: "folder", name: "Drafts" } }]);
  });

  it("opens the row's menu from the keyboard, moves with the arrows and closes on Escape", async () => {
    await renderSidebar();
    const note = screen.getByText("plan").closest("button") as HTMLButtonElement;
    for (const keys of [{ key: "F10", shiftKey: true }, { key: "ContextMenu" }]) {
      note.focus();
      fireEvent.keyDown(note, keys);
      const items = screen.getAllByRole("menuitem");
      expect(document.activeElement).toBe(items[0]);
      fireEvent.keyDown(items[0], { key: "ArrowUp" });
      expect(document.activeElement?.textContent).toBe("Delete (trash)");
      fireEvent.keyDown(document.activeElement!, { key: "Escape" });
      expect(screen.queryByRole("menu")).toBeNull();
      expect(document.activeElement).toBe(note);
    }
  });

  it("reloads the listing and the counts for each new refresh signal", async () => {
    const { calls, rerender } = await renderSidebar();
    expect([calls("list_dir").length, calls("count_markdown").length]).toEqual([1, 1]);
    rerender({ refreshSignal: 1 });
    await waitFor(() => expect(calls("count_markdown")).toHaveLength(2));
    expect(calls("list_dir")).toHaveLength(2);
  });

  it("shows the folder before the memory counts arrive, then their badges", async () => {
    let answerStates: (answer: unknown) => void = () => {};
    const states = new Promise((resolve) => { answerStates = resolve; });
    await renderSidebar({ source_states: () => states });
    expect(row("plan").getByText("2 KB")).toBeTruthy();
    await act(async () => answerStates({ folder: DIR, states: { [`${DIR}/plan.md`]: 1 } }));
    expect(row("plan").getByTitle("1 memory from this note").textContent).toBe("◆ 1");
  });

  it("lists ignored items for showIgnored=1 and un-hides one within the view's root", async () => {
    window.history.replaceState(null, "", "/?showIgnored=1");
    const ignored = { ...LISTING, files: [listedNote(`${DIR}/old.md`, { size: 10, ignored: true })] };
    const { calls, props } = await renderSidebar({ list_dir: () => ignored });
    expect(calls("list_dir")[0]).toEqual({ path: DIR, includeIgnored: true });
    fireEvent.click(screen.getByText("old"));
    expect(props.openNote).not.toHaveBeenCalled();
    openMenuOn("old", "Un-ignore (re-process)");
    await waitFor(() => expect(calls("unignore_reprocess")).toHaveLength(1));
    expect(calls("unignore_reprocess")[0]).toEqual({ path: `${DIR}/old.md`, kind: "file", root: DIR });
  });

  it.each([
    ["answered ok false", {
      ok: false, error: "zelko error", kind: "file", path: `${DIR}/old.md`, reindexed: 0, requeued: 0, buildKicked: false, ignore: lists([]),
    }, "zelko error"],
    ["failed in the background", { error: "background task failed: boom", unavailable: true }, "background task failed: boom"],
  ])("says so when an un-hide is %s", async (_name, answer, why) => {
    window.history.replaceState(null, "", "/?showIgnored=1");
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const ignored = { ...LISTING, files: [listedNote(`${DIR}/old.md`, { size: 10, ignored: true })] };
    await renderSidebar({ list_dir: () => ignored, unignore_reprocess: () => answer });
    openMenuOn("old", "Un-ignore (re-process)");
    await waitFor(() => expect(alert).toHaveBeenCalledWith(`Could not show this item again: ${why}`));
  });

  it("a working un-hide that answers the not-running fallback raises no alert", async () => {
    window.history.replaceState(null, "", "/?showIgnored=1");
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    const ignored = { ...LISTING, files: [listedNote(`${DIR}/old.md`, { size: 10, ignored: true })] };
    const { calls } = await renderSidebar({
      list_dir: () => ignored,
      unignore_reprocess: () => ({
        ok: true, unavailable: true, kind: "file", path: `${DIR}/old.md`, reindexed: 0, requeued: 0, buildKicked: false, ignore: lists([]),
      }),
    });
    openMenuOn("old", "Un-ignore (re-process)");
    await waitFor(() => expect(calls("list_dir").length).toBeGreaterThan(1));
    expect(alert).not.toHaveBeenCalled();
  });

  it("shows a discovered folder of the home folder under ~", async () => {
    await renderSidebar({ notes_scan_folders: () => ({ dismissed: [], found: [{ name: "Notes", path: DIR, mdCount: 12, vault: false }], fromCache: false }) });
    const found = within(screen.getByTitle("Browse ~/Notes"));
    expect(found.getByText("~ · 12 notes")).toBeTruthy();
  });

  it("leaves out discovered folders that are, or lie inside, a folder already added", async () => {
    const found = ["Notes/en", "Notes/de", "Work", "Recipes", "Recipes/Soups"].map((rel) => ({ name: rel, path: `${HOME}/${rel}`, mdCount: 4 }));
    const scope = (folders: string[]) => () => ({
      confirmed: true, needsChoice: false, folders, wholeHome: folders.includes(HOME), store: { dir: "/x", isDefault: true },
      locations: folders.map((path) => ({ label: path, kind: "home", reachable: true, path })),
    });
    await renderSidebar({
      notes_scan_folders: () => ({ found, dismissed: [], fromCache: false }),
      memory_scope: scope([DIR]),
      get_bookmarks: () => ({ bookmarks: [{ name: "Recipes", path: `${HOME}/Recipes` }] }),
    });
    await waitFor(() => expect(screen.queryByTitle("Browse ~/Notes/en")).toBeNull());
    expect([...document.querySelectorAll(".ns-found-main")].map((b) => b.getAttribute("title"))).toEqual(["Browse ~/Work"]);
    cleanup();
    resetPage();
    // With the whole home folder chosen for memories, every found folder is still offered.
    await renderSidebar({ notes_scan_folders: () => ({ found, dismissed: [], fromCache: false }), memory_scope: scope([HOME]) });
    await waitFor(() => expect(document.querySelectorAll(".ns-found-main")).toHaveLength(5));
  });

  it("lists the notes of the tag filter instead of the folder", async () => {
    const file = (title: string, tags: string[]) => ({
      path: `${DIR}/${title}.md`, base: `${title}.md`, name: `${title}.md`, title, dir: DIR, rel: `${title}.md`, tags,
      size: 10, mtime: 0,
    });
    const { props } = await renderSidebar({}, { tagFilter: "work", allFiles: [file("Plan", ["work"]), file("Diary", ["workout"])] });
    expect(screen.queryByText("Locations")).toBeNull();
    expect(screen.queryByText("Diary")).toBeNull();
    fireEvent.click(screen.getByText("Plan"));
    expect(props.openNote).toHaveBeenCalledWith(`${DIR}/Plan.md`);
    fireEvent.click(screen.getByRole("button", { name: "clear" }));
    expect(props.setTagFilter).toHaveBeenCalledWith(null);
  });
});
