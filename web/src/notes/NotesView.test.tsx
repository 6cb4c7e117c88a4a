import { act, fireEvent, render, screen, within } from "@testing-library/react";
import type { IndexFile } from "./text/notesTypes";
import { folderListing, ignoreLists, markdownCount, rootsAnswer } from "../testing/fileAnswers";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";

const indexFile = (path: string, title: string): IndexFile => {
  const name = path.split("/").pop()!;
  return { path, name, title, base: name.replace(/\.md$/, ""), rel: path.slice(3), dir: "", tags: [], size: 0, mtime: 0 };
};

const INDEX = [indexFile("/n/a.md", "Alpha"), indexFile("/n/b.md", "Beta"), indexFile("/n/m/Standup.md", "Meeting Notes")];

type Answers = Record<string, (args: Record<string, unknown>) => unknown>;

// What the cascade and a forget answer when all of their work was done.
const cascaded = {
  ok: true, kind: "file", path: "/n/a.md", indexRemoved: 1, memoriesRemoved: 0, removedMemories: false,
  ignore: { aiSuggested: [], files: ["/n/a.md"], folders: [], globs: [] },
};
const forgotten = { applied: true, deleted: true, deletedCount: 1, updated: false, updatedCount: 0, filesChanged: 0, snapshots: [] };
const counted = (memories: number) => () => ({ memories, files: 1, kind: "file", path: "/n/a.md" });
// One memory of the note, as our server lists it.
const noteMemory = (id: number, text: string) => ({
  id, fact: text, text, kind: "fact", entities: [], sourcePath: "/n/a.md", sourceTitle: "a", status: "active", createdAt: 1, updatedAt: 1,
});

async function mountView(disk: Map<string, string>, answers: Answers = {}, shell: { openPalette?: () => void } = { openPalette: () => {} }) {
  const { module, invoke } = await loadInShell(() => import("./NotesView"), (name, args) => {
    if (answers[name]) return answers[name](args);
    const path = String(args.path);
    if (name === "read_file") {
      if (!disk.has(path)) throw new Error("No such file or directory (os error 2)");
      return { path, name: path.split("/").pop(), content: disk.get(path), size: 1, mtime: 1 };
    }
    if (name === "write_file") {
      disk.set(path, String(args.content));
      return { path, size: String(args.content).length, mtime: 1, ok: true };
    }
    if (name === "roots") return rootsAnswer("/home/ann");
    if (name === "list_dir") return folderListing(path);
    if (name === "count_markdown") return markdownCount(path, INDEX.length);
    if (name === "get_bookmarks") return { bookmarks: [] };
    if (name === "add_ignore") return ignoreLists([path]);
    if (name === "build_index") return { root: "/n", count: INDEX.length, capped: false, files: INDEX, tags: [], backlinks: {} };
    if (name === "notes_scan_folders") return { dismissed: [], found: [], fromCache: false };
    if (name === "source_states") return { folder: args.folder, states: {} };
    if (name === "memory_scope") return { folders: [], needsChoice: false, unavailable: true };
    if (name === "ignore_cascade") return cascaded;
    if (name === "forget_apply") return forgotten;
    return {};
  });
  const { EditorView } = await import("@codemirror/view");
  const setOpenNotePath = vi.fn();
  const view = (path: string | null) => (
    <module.NotesView root="/n" openNotePath={path} setOpenNotePath={setOpenNotePath} tagFilter={null}
      setTagFilter={() => {}} openPalette={shell.openPalette} />
  );
  const rendered = render(view("/n/a.md"));
  await settle();
  const typeAtEnd = (text: string) => {
    const editor = EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement)!;
    act(() => editor.dispatch({ changes: { from: editor.state.doc.length, insert: text }, userEvent: "input.type" }));
  };
  const calls = (command: string) => invoke.mock.calls.filter(([name]) => name === command).map(([, a = {}]) => a);
  const writes = () => calls("write_file").map((a) => [a.path, a.content]);
  return { open: (path: string | null) => rendered.rerender(view(path)), close: rendered.unmount, typeAtEnd, writes, calls, setOpenNotePath };
}

async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

// The editor measures text through ranges, which the test document cannot lay out.
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__TAVRO__;
});

describe("notes browser", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("still saves the first note when another is opened within the autosave delay", async () => {
    const disk = new Map([["/n/a.md", "Alpha text"], ["/n/b.md", "Beta text"]]);
    const v = await mountView(disk);
    fireEvent.click(screen.getByRole("button", { name: "edit" }));
    v.typeAtEnd(" more");
    expect(screen.getByTitle("Saving…")).toBeTruthy();
    await settle(300);
    v.open("/n/b.md");
    await settle(400);
    expect(v.writes()).toEqual([["/n/a.md", "Alpha text more"]]);
    expect(screen.getByTitle("/n/b.md")).toBeTruthy();
    expect(screen.queryByTitle("Saving…")).toBeNull();
  });

  it("saves the pending edit at once when the view closes", async () => {
    const v = await mountView(new Map([["/n/a.md", "Alpha text"]]));
    fireEvent.click(screen.getByRole("button", { name: "edit" }));
    v.typeAtEnd("!");
    v.close();
    await settle();
    expect(v.writes()).toEqual([["/n/a.md", "Alpha text!"]]);
  });

  it("asks before writing over a note changed on disk, and writes nothing when declined", async () => {
    const disk = new Map([["/n/a.md", "Alpha text"]]);
    const v = await mountView(disk);
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    fireEvent.click(screen.getByRole("button", { name: "split" }));
    v.typeAtEnd("!");
    disk.set("/n/a.md", "Rewritten by another app");
    await settle(700);
    expect(confirm).toHaveBeenCalledWith(expect.stringContaining('"a.md" was changed on disk since you opened it.'));
    expect(v.writes()).toEqual([]);
    expect(disk.get("/n/a.md")).toBe("Rewritten by another app");
    expect(screen.getByTitle("Saving…")).toBeTruthy();
  });

  it("hides the sidebar in edit and split and shows it again in preview", async () => {
    await mountView(new Map([["/n/a.md", "x"]]));
    const sidebar = () => screen.queryByRole("complementary", { name: "Notes folders" });
    expect(sidebar()).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "edit" }));
    expect(sidebar()).toBeNull();
    fireEvent.click(screen.getByTitle("Show sidebar"));
    expect(sidebar()).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "split" }));
    expect(sidebar()).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "preview" }));
    expect(sidebar()).toBeTruthy();
  });

  it("applies a suggested title at once and drops the autosave pending from earlier typing", async () => {
    const disk = new Map([["/n/a.md", "Alpha text"]]);
    const v = await mountView(disk, { note_enhance: () => ({ title: "Plan: Q3", available: true, kind: "title" }) });
    fireEvent.click(screen.getByRole("button", { name: "edit" }));
    v.typeAtEnd(" typed");
    fireEvent.click(screen.getByRole("button", { name: "✦ AI" }));
    fireEvent.click(screen.getByRole("button", { name: "Suggest title" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Apply title" }));
    await settle(1000);
    expect(v.writes()).toEqual([["/n/a.md", '---\ntitle: "Plan: Q3"\n---\n\nAlpha text typed']]);
    expect(screen.getByRole("button", { name: "✓ Applied" }).hasAttribute("disabled")).toBe(true);
  });

  it("asks to turn the brain on when no suggestion can be made", async () => {
    await mountView(new Map([["/n/a.md", "x"]]), { note_enhance: () => ({ available: false, kind: "tags" }) });
    fireEvent.click(screen.getByRole("button", { name: "✦ AI" }));
    fireEvent.click(screen.getByRole("button", { name: "Extract tags" }));
    await settle();
    expect(screen.getByText(/^Turn on your brain to suggest titles, tags and summaries\./)).toBeTruthy();
  });

  it.each([
    ["without memories through the cascade", { ignore_memory_count: counted(0) }, "ignore_cascade",
      { path: "/n/a.md", kind: "file", removeMemories: false }],
    ["through a plain ignore rule when the count fails", { ignore_memory_count: () => { throw new Error("down"); } },
      "add_ignore", { path: "/n/a.md", kind: "file", ai: false }],
  ] as const)("hides the open note %s, closes it and reloads the sidebar", async (_name, answers, command, args) => {
    const v = await mountView(new Map([["/n/a.md", "x"]]), answers);
    const listings = v.calls("list_dir").length;
    fireEvent.click(screen.getByRole("button", { name: "⊘ Hide from Tavro" }));
    await settle();
    expect(v.calls(command)).toEqual([args]);
    expect(v.setOpenNotePath).toHaveBeenCalledWith(null);
    expect(v.calls("list_dir").length).toBeGreaterThan(listings);
  });

  // The answers ignore_cascade really gives when it cannot do all of its work.
  const lists = (files: string[]) => ({ aiSuggested: [], files, folders: [], globs: [] });
  const downAnswer = {
    ok: false, error: "The memories of this item were not removed: the local AI brain is not running.", unavailable: true,
    kind: "file", path: "/n/a.md", indexRemoved: 0, memoriesRemoved: 0, removedMemories: false, ignore: lists(["/n/a.md"]),
  };
  const refusedAnswer = {
    ok: false, error: "Path is outside your home folder and your memory locations.",
    kind: "file", path: "/n/a.md", indexRemoved: 0, memoriesRemoved: 0, removedMemories: false, ignore: lists([]),
  };

  it.each([
    ["hidden, but its clean-up did not finish", downAnswer, true,
      "Hidden, but some cleanup did not finish: The memories of this item were not removed: the local AI brain is not running.\n"
        + "Try un-ignoring and ignoring again, or restart the brain."],
    ["not hidden at all", refusedAnswer, false,
      "Could not hide this item: Path is outside your home folder and your memory locations."],
  ] as const)("reads a cascade answered ok false: %s", async (_name, answer, closes, alert) => {
    const shown = vi.spyOn(window, "alert").mockImplementation(() => {});
    const v = await mountView(new Map([["/n/a.md", "x"]]), {
      ignore_memory_count: counted(0),
      ignore_cascade: () => answer,
    });
    fireEvent.click(screen.getByRole("button", { name: "⊘ Hide from Tavro" }));
    await settle();
    expect(shown).toHaveBeenCalledWith(alert);
    expect(v.setOpenNotePath.mock.calls.some(([path]) => path === null)).toBe(closes);
    expect(v.calls("add_ignore")).toEqual([]);
    shown.mockRestore();
  });

  it("forgets the picked memories under the note's name before hiding it", async () => {
    const v = await mountView(new Map([["/n/a.md", "x"]]), {
      ignore_memory_count: counted(2),
      list_memories: () => ({ memories: [noteMemory(1, "One"), noteMemory(2, "Two")], semantic: false }),
    });
    fireEvent.click(screen.getByRole("button", { name: "⊘ Hide from Tavro" }));
    await settle();
    fireEvent.click(screen.getAllByRole("checkbox")[1]);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Forget 1 & hide" }));
    await settle();
    expect(v.calls("forget_apply")).toEqual([
      { topic: "Hidden: a.md", mode: "forget", memories: [{ id: 1, action: "delete" }], files: [] },
    ]);
    expect(v.calls("ignore_cascade")).toEqual([{ path: "/n/a.md", kind: "file", removeMemories: false }]);
    expect(v.setOpenNotePath).toHaveBeenCalledWith(null);
  });

  it("scrolls the rendered note to a heading chosen in the outline, leaving edit for split", async () => {
    await mountView(new Map([["/n/a.md", "# Plan\n\n```\ncode here\n```\n\n## Goals ##\nShip it"]]));
    const scroll = vi.fn();
    Element.prototype.scrollIntoView = scroll;
    fireEvent.click(screen.getByRole("button", { name: "edit" }));
    fireEvent.click(screen.getByRole("button", { name: "7 words · 1 min" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Goals" }));
    expect(screen.getByRole("button", { name: "split" }).getAttribute("aria-pressed")).toBe("true");
    await settle(60);
    expect(scroll).toHaveBeenCalledTimes(1);
    expect(scroll.mock.contexts[0]).toBe(screen.getByRole("heading", { name: "Goals" }));
  });

  it("follows a wiki link to the note it names by title", async () => {
    const v = await mountView(new Map([["/n/a.md", "See [[meeting notes]] and [[Nowhere]]."]]));
    fireEvent.click(screen.getByRole("link", { name: "meeting notes" }));
    expect(v.setOpenNotePath).toHaveBeenCalledWith("/n/m/Standup.md");
  });

  it("offers the first four index notes when nothing is open", async () => {
    const v = await mountView(new Map());
    v.open(null);
    await settle();
    expect(screen.getByText("Nothing open.")).toBeTruthy();
    fireEvent.click(screen.getByText("Beta"));
    expect(v.setOpenNotePath).toHaveBeenCalledWith("/n/b.md");
  });

  // The answer search_notes gives: its results and how many, with the time taken.
  const planHit = { path: "/n/m/Standup.md", title: "Meeting Notes", rel: "m/Standup.md", snippet: "the plan", score: 4.2, mtime: 1 };
  const searchAnswer = () => ({ results: [planHit], count: 1, tookMs: 3 });

  it("brings its own notes palette on Ctrl+K when no shell gives one, and opens the note chosen", async () => {
    const v = await mountView(new Map(), { search_notes: searchAnswer }, {});
    v.open(null);
    await settle();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    const input = screen.getByRole("textbox", { name: "Search" }) as HTMLInputElement;
    expect(input.placeholder).toBe("Search your notes…  (# for tags)");
    expect(screen.queryByRole("region", { name: "Actions" })).toBeNull();
    fireEvent.change(input, { target: { value: "plan" } });
    await settle(90);
    expect(v.calls("search_notes")).toEqual([{ root: "/n", q: "plan", limit: 6 }]);
    fireEvent.click(within(screen.getByRole("region", { name: "Notes" })).getByText("Meeting Notes"));
    expect(v.setOpenNotePath).toHaveBeenCalledWith("/n/m/Standup.md");
    expect(screen.queryByRole("dialog", { name: "Search" })).toBeNull();
    fireEvent.click(screen.getByText("Search your notes…"));
    expect(screen.getByRole("dialog", { name: "Search" })).toBeTruthy();
    fireEvent.keyDown(window, { key: "K", ctrlKey: true, shiftKey: true });
    expect(screen.queryByRole("dialog", { name: "Search" })).toBeNull();
  });

  it("leaves Ctrl+K and the search button to the shell that gives its palette", async () => {
    const openPalette = vi.fn();
    const v = await mountView(new Map(), {}, { openPalette });
    v.open(null);
    await settle();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.queryByRole("dialog", { name: "Search" })).toBeNull();
    fireEvent.click(screen.getByText("Search your notes…"));
    expect(openPalette).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("dialog", { name: "Search" })).toBeNull();
  });
});
