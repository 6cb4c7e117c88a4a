import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { rootsAnswer } from "../testing/fileAnswers";

type Answer = (args: Record<string, unknown>) => unknown;
let answers: Record<string, Answer> = {};

const PACK = {
  id: "writing", name: "Writing", desc: "Plain words", by: "From the essays of A. Writer", total: 4, added: 1,
  fork: { q: "Draft fast or slow?", a: "Fast", b: "Slow", answered: "", unlocks: 1 },
  file: { id: "writing-file", name: "Writing playbook", installed: false, where: "" },
  memories: [
    { id: "m1", text: "Cut the first paragraph", kind: "practice", added: false },
    { id: "m2", text: "Read it aloud", kind: "practice", added: false },
    { id: "m3", text: "One idea per sentence", kind: "principle", added: false },
    { id: "m4", text: "Already mine", kind: "practice", added: true },
    { text: "No id", kind: "practice", added: false },
  ],
};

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
    answers = { zelko_up: () => ({ up }), list_packs: () => ({ packs }) };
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
    packs = [{ id: "writing", name: "Writing", desc: "Plain words", added: 0, total: 4, niches: ["writing_craft"], by: "A. Writer" }];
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
        return { packs: [{ id: "writing", name: "Writing" }] };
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
    answers = { zelko_up: () => ({ up: false }), list_packs: () => ({ packs: "none" }) };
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
      list_packs: () => ({ packs: [{ id: "writing", name: "Writing", added: 1, total: 4 }] }),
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
    [null, "then adds 0 more memories that fit", "0 memories from this school are unlocked"],
    [3, "then adds 3 more memories that fit", "3 memories from this school are unlocked"],
  ])("words the fork for an unlock count of %s before and after a pick", async (unlocks, before, after) => {
    (stored.fork as Record<string, unknown>).unlocks = unlocks;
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
    stored.fork = { q: "", a: "", b: "" };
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

  it.each([
    ["a home folder", () => rootsAnswer("/home/ada"), "/home/ada/Playbooks"],
    ["a failing roots call", () => {
      throw new Error("no roots");
    }, "Playbooks"],
  ])("puts the file under the home Playbooks folder with %s", async (_label, roots, folder) => {
    answers.roots = roots;
    answers.pack_install_file = () => {
      (stored.file as Record<string, unknown>).installed = true;
      return { ok: true };
    };
    const invoke = await openWriting();
    fireEvent.click(screen.getByRole("button", { name: "Add to my notes…" }));
    await tick(0);
    expect(invoke).toHaveBeenCalledWith("pack_install_file", { id: "writing", fileId: "writing-file", folder });
    expect(screen.getByText("✓ in your notes")).toBeTruthy();
    expect(screen.getByText("lives in ~/Notes/Playbooks")).toBeTruthy();
  });

  it("says so when the playbook could not be added to the notes", async () => {
    answers.roots = () => rootsAnswer("/home/ada");
    answers.pack_install_file = () => {
      throw new Error("Path is outside your home folder and your memory locations.");
    };
    await openWriting();
    fireEvent.click(screen.getByRole("button", { name: "Add to my notes…" }));
    await tick(0);
    expect(screen.getByRole("status").textContent)
      .toBe("The playbook was not added to your notes. Path is outside your home folder and your memory locations.");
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
