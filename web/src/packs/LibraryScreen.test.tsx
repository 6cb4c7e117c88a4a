import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { rootsAnswer } from "../testing/fileAnswers";

type Answer = (args: Record<string, unknown>) => unknown;
let answers: Record<string, Answer> = {};

// The pack as the program shows it from our server's record.
const memory = (id: string, text: string, kind: string, added = false) => ({ id, text, kind, added, entities: [], file: null });
const PACK = {
  id: "writing", name: "Writing", desc: "Plain words", by: "From the essays of A. Writer", niches: ["writing"],
  total: 4, added: 1, files: 1,
  fork: { q: "Draft fast or slow?", a: "Fast", b: "Slow", aid: "fast", bid: "slow", fid: "pace", unlocks: 1, answered: null },
  file: { id: "writing-file", name: "Writing playbook", installed: false, where: null },
  memories: [
    memory("m1", "Cut the first paragraph", "practice"),
    memory("m2", "Read it aloud", "practice"),
    memory("m3", "One idea per sentence", "principle"),
    memory("m4", "Already mine", "practice", true),
  ],
};
// The library list: our server's summaries, or packs.json as it is.
const summary = (id: string, name: string, added: number, total: number) =>
  ({ id, name, by: "A. Writer", desc: "Plain words", niches: ["writing"], total, added, files: 1 });
const listed = (packs: unknown[]) => ({ packs, recommended: [], registries: [] });

async function renderLibrary() {
  const { module, invoke } = await loadInShell(() => import("./LibraryScreen"), (name, args) => {
    const answer = answers[name];
    if (!answer) throw new Error(`unexpected ${name}`);
    return answer(args);
  });
  const { unmount } = render(<module.LibraryScreen />);
  await tick(0);
  return Object.assign(invoke, { unmount });
}

const tick = (ms: number) => act(async () => {
  await vi.advanceTimersByTimeAsync(ms);
});
const calls = (invoke: { mock: { calls: unknown[][] } }, name: string) => invoke.mock.calls.filter((c) => c[0] === name);

beforeEach(() => {
  vi.useFakeTimers();
  answers = {};
});
afterEach(() => {
  vi.useRealTimers();
  resetPage();
});

describe("the packs list", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("says it is connecting while the brain is down, loads the packs when it comes up, and again at each return", async () => {
    let up = false;
    let packs: unknown[] = [];
    answers = { zelko_up: () => ({ up }), list_packs: () => listed(packs) };
    const invoke = await renderLibrary();
    expect(screen.getByText("Connecting to your brain… playbooks will appear once it's ready.")).toBeTruthy();
    expect(calls(invoke, "list_packs")).toHaveLength(1);

    up = true;
    await tick(1500);
    expect(calls(invoke, "list_packs")).toHaveLength(2);
    expect(screen.getByText("No playbooks available yet.")).toBeTruthy();

    await tick(1500);
    expect(calls(invoke, "list_packs")).toHaveLength(2);
    up = false;
    packs = [summary("writing", "Writing", 0, 4)];
    await tick(1500);
    up = true;
    await tick(1500);
    expect(calls(invoke, "list_packs")).toHaveLength(3);
    expect(screen.getByText("Writing")).toBeTruthy();
    expect(screen.getByText("0 of 4 added")).toBeTruthy();
    expect(screen.getByText("Recommended for you")).toBeTruthy();
    expect(screen.getByText(/^Packs are distilled and paraphrased/)).toBeTruthy();
  });

  it("keeps the shown list when a reload fails, and a failed poll is no answer", async () => {
    let fail = false;
    let up: boolean | "throw" = true;
    answers = {
      zelko_up: () => {
        if (up === "throw") throw new Error("bridge gone");
        return { up };
      },
      list_packs: () => {
        if (fail) throw new Error("zelko not running");
        return listed([summary("writing", "Writing", 0, 4)]);
      },
    };
    const invoke = await renderLibrary();
    fail = true;
    up = "throw";
    await tick(1500);
    up = true;
    await tick(1500);
    // the failed poll left "previous answer was up" as it was, so no reload
    expect(calls(invoke, "list_packs")).toHaveLength(2);
    expect(screen.getByText("Writing")).toBeTruthy();
  });

  it("stops polling once the view is gone", async () => {
    answers = { zelko_up: () => ({ up: false }), list_packs: () => listed([]) };
    const invoke = await renderLibrary();
    expect(screen.getByText(/Connecting to your brain/)).toBeTruthy();
    invoke.unmount();
    const before = calls(invoke, "zelko_up").length;
    await tick(6000);
    expect(calls(invoke, "zelko_up")).toHaveLength(before);
  });
});

describe("the pack detail", { timeout: LOAD_TIMEOUT_MS }, () => {
  let stored: Record<string, unknown>;
  beforeEach(() => {
    stored = structuredClone(PACK);
    answers = {
      zelko_up: () => ({ up: true }),
      list_packs: () => listed([summary("writing", "Writing", 1, 4)]),
      get_pack: () => ({ pack: stored }),
    };
  });

  async function openWriting() {
    const invoke = await renderLibrary();
    fireEvent.click(screen.getByText("Writing"));
    await tick(0);
    return invoke;
  }

  it("selects exactly the selectable memories, clears them again, and labels the add button by the count", async () => {
    // packs.json may hold a memory without an id, which cannot be chosen
    (stored.memories as unknown[]).push({ text: "No id", kind: "practice", added: false });
    await openWriting();
    const add = () => screen.getByRole("button", { name: /^Add .*selected$/ });
    expect(add().textContent).toBe("Add  selected");
    expect((add() as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Select all 3" }));
    expect(add().textContent).toBe("Add 3 selected");
    fireEvent.click(screen.getByRole("button", { name: "Clear selection" }));
    expect(add().textContent).toBe("Add  selected");
    fireEvent.click(screen.getByText("No id"));
    expect(add().textContent).toBe("Add  selected");
    fireEvent.click(screen.getByText("Read it aloud"));
    expect(add().textContent).toBe("Add 1 selected");
  });

  it.each([
    [1, "Pick one and Tavro saves that stance as a memory you own, then adds 1 more memory that fit", "1 memory from this school is unlocked"],
    [0, "then adds 0 more memories that fit", "0 memories from this school are unlocked"],
    [undefined, "then adds 0 more memories that fit", "0 memories from this school are unlocked"],
    [3, "then adds 3 more memories that fit", "3 memories from this school are unlocked"],
  ])("words the fork for an unlock count of %s before and after a pick", async (unlocks, before, after) => {
    // a pack kept in packs.json may carry no count
    if (unlocks === undefined) delete (stored.fork as Record<string, unknown>).unlocks;
    else (stored.fork as Record<string, unknown>).unlocks = unlocks;
    answers.answer_fork = ({ which }) => ({ pack: { ...stored, fork: { ...(stored.fork as object), answered: which } } });
    await openWriting();
    expect(screen.getByText((t) => t.includes(before))).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Slow" }));
    await tick(0);
    expect(screen.getByText((t) => t.includes(`"Slow" is now a memory in your brain, and ${after} below.`))).toBeTruthy();
    expect(screen.getByRole("button", { name: "Slow" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByRole("button", { name: "Fast" }).getAttribute("aria-pressed")).toBe("false");
  });

  it("shows no fork card for a pack without a question, and its memories still", async () => {
    stored.fork = { q: "", a: "", b: "", unlocks: 0, answered: null };
    await openWriting();
    expect(screen.queryByText("A school of thought - pick yours")).toBeNull();
    expect(screen.getByText("Read it aloud")).toBeTruthy();
  });

  it("says nothing was saved yet when the pick was only kept on this device", async () => {
    answers.answer_fork = ({ which }) => ({ pack: { ...stored, fork: { ...(stored.fork as object), answered: which, queued: true } } });
    await openWriting();
    fireEvent.click(screen.getByRole("button", { name: "Fast" }));
    await tick(0);
    expect(screen.getByRole("status").textContent).toMatch(/nothing was saved yet/);
  });

  it("adds the chosen memories and shows the fresh pack; offline it says nothing was saved yet", async () => {
    let online = true;
    answers.pack_add_memories = ({ memoryIds }) => {
      if (!online) return { added: 0, pack: stored, unavailable: true };
      for (const m of stored.memories as Record<string, unknown>[]) if ((memoryIds as string[]).includes(m.id as string)) m.added = true;
      stored.added = 2;
      return { added: 1, pack: stored };
    };
    const invoke = await openWriting();
    fireEvent.click(screen.getByText("Read it aloud"));
    fireEvent.click(screen.getByRole("button", { name: "Add 1 selected" }));
    await tick(0);
    expect(invoke).toHaveBeenCalledWith("pack_add_memories", { id: "writing", memoryIds: ["m2"], root: null });
    expect(screen.getByText("Memories · 2 of 4 added")).toBeTruthy();
    expect(screen.queryByRole("status")).toBeNull();

    online = false;
    fireEvent.click(screen.getByText("Cut the first paragraph"));
    fireEvent.click(screen.getByRole("button", { name: "Add 1 selected" }));
    await tick(0);
    expect(screen.getByRole("status").textContent).toBe(
      "Tavro's brain isn't running, so nothing was saved yet. Try again once it is back.");
  });

  it("leaves pack and selection as they were when adding is refused", async () => {
    answers.pack_add_memories = () => {
      throw new Error("Unknown pack.");
    };
    await openWriting();
    fireEvent.click(screen.getByText("Read it aloud"));
    fireEvent.click(screen.getByRole("button", { name: "Add 1 selected" }));
    await tick(0);
    expect(screen.getByRole("button", { name: "Add 1 selected" })).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("The memories were not added. Unknown pack.");
  });

  it("says a refused pick was not saved and keeps the earlier one", async () => {
    answers.answer_fork = () => {
      throw new Error("Unknown pack.");
    };
    await openWriting();
    fireEvent.click(screen.getAllByRole("button", { pressed: false })[0]);
    await tick(0);
    expect(screen.getByRole("status").textContent).toBe("Your pick was not saved. Unknown pack.");
    expect(screen.queryByRole("button", { pressed: true })).toBeNull();
  });

  // What the install route answers: the note's path and our server's record of the pack.
  const installed = (where: string) => {
    stored.file = { ...(stored.file as object), installed: true, where };
    return {
      ok: true, path: where,
      pack: {
        id: "writing", name: "Writing", attribution: "From the essays of A. Writer", description: "Plain words", niches: ["writing"],
        forks: [], memories: [], files: [{ id: "writing-file", title: "Writing playbook", installedPath: where }],
      },
    };
  };

  it("puts the file under the home Playbooks folder and says where it lives", async () => {
    answers.roots = () => rootsAnswer("/home/ada");
    answers.pack_install_file = ({ folder }) => installed(`${folder as string}/Writing playbook.md`);
    const invoke = await openWriting();
    fireEvent.click(screen.getByRole("button", { name: "Add to my notes…" }));
    await tick(0);
    expect(invoke).toHaveBeenCalledWith("pack_install_file", { id: "writing", fileId: "writing-file", folder: "/home/ada/Playbooks" });
    expect(screen.getByText("✓ in your notes")).toBeTruthy();
    expect(screen.getByText("lives in /home/ada/Playbooks/Writing playbook.md")).toBeTruthy();
  });

  it.each([
    ["a failing roots call, which leaves only the bare folder name", () => {
      throw new Error("no roots");
    }, "Playbooks", "Path is outside your home folder and your memory locations."],
    ["a note of that name already there", () => rootsAnswer("/home/ada"), "/home/ada/Playbooks",
      "A note named Writing playbook.md is already in that folder."],
  ])("says the playbook was not added with %s", async (_label, roots, folder, reason) => {
    answers.roots = roots;
    answers.pack_install_file = () => {
      throw new Error(reason);
    };
    const invoke = await openWriting();
    fireEvent.click(screen.getByRole("button", { name: "Add to my notes…" }));
    await tick(0);
    expect(invoke).toHaveBeenCalledWith("pack_install_file", { id: "writing", fileId: "writing-file", folder });
    expect(screen.getByRole("status").textContent).toBe(`The playbook was not added to your notes. ${reason}`);
    expect(screen.queryByText("✓ in your notes")).toBeNull();
  });

  it("stays on Loading… when the pack cannot be loaded", async () => {
    answers.get_pack = () => {
      throw new Error("Unknown pack.");
    };
    await openWriting();
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(screen.queryByText("← Library")).toBeNull();
  });
});
