import { AUTOSAVE_MS, changedOnDiskText, createNoteSaver, reloadText, unreadableText } from "./noteSaver";

// `agree` answers every question, or each in turn.
function fakeDisk(files: Record<string, string>, agree: boolean | boolean[] = false) {
  const disk = new Map(Object.entries(files));
  const writes: [string, string][] = [];
  const asked: string[] = [];
  const saved: string[] = [];
  const reloaded: [string, string][] = [];
  const answers = Array.isArray(agree) ? [...agree] : null;
  const saver = createNoteSaver({
    read: async (path) => {
      const text = disk.get(path);
      if (text === undefined) throw new Error("No such file or directory (os error 2)");
      return text;
    },
    write: async (path, text) => {
      writes.push([path, text]);
      disk.set(path, text);
    },
    confirm: (message) => {
      asked.push(message);
      return answers ? answers.shift() ?? false : (agree as boolean);
    },
    onSaved: (path) => saved.push(path),
    reload: (path, text) => reloaded.push([path, text]),
  });
  return { disk, writes, asked, saved, reloaded, saver };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("autosave", () => {
  it("writes the first note after switching to another within the delay", async () => {
    const { writes, saver } = fakeDisk({ "/n/a.md": "A", "/n/b.md": "B" });
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "A edited");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS - 100);
    saver.opened("/n/b.md", "B");
    saver.edit("/n/b.md", "B edited");
    expect(writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(100);
    expect(writes).toEqual([["/n/a.md", "A edited"]]);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(writes).toEqual([["/n/a.md", "A edited"], ["/n/b.md", "B edited"]]);
  });

  it("writes once, the last text, after a run of keystrokes", async () => {
    const { writes, saved, saver } = fakeDisk({ "/n/a.md": "A" });
    saver.opened("/n/a.md", "A");
    for (const text of ["A1", "A12", "A123"]) {
      saver.edit("/n/a.md", text);
      await vi.advanceTimersByTimeAsync(AUTOSAVE_MS / 2);
    }
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(writes).toEqual([["/n/a.md", "A123"]]);
    expect(saved).toEqual(["/n/a.md"]);
  });

  it("keeps comparing with its own last write, so later saves go through without asking", async () => {
    const { writes, asked, saver } = fakeDisk({ "/n/a.md": "A" });
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "A1");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    saver.edit("/n/a.md", "A2");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(writes.map(([, t]) => t)).toEqual(["A1", "A2"]);
    expect(asked).toEqual([]);
  });

  it("an applied change drops the waiting save and writes at once", async () => {
    const { writes, saver } = fakeDisk({ "/n/a.md": "A" });
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "typed");
    expect(await saver.saveNow("/n/a.md", "---\ntitle: T\n---\n\ntyped")).toBe(true);
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS * 2);
    expect(writes).toEqual([["/n/a.md", "---\ntitle: T\n---\n\ntyped"]]);
  });
});

describe("a note changed on disk since it was opened", () => {
  it.each([
    ["changed elsewhere, the user declines", { "/n/a.md": "theirs" }, false,
      [changedOnDiskText("/n/a.md"), reloadText("/n/a.md")], []],
    ["changed elsewhere, the user agrees", { "/n/a.md": "theirs" }, true, [changedOnDiskText("/n/a.md")], [["/n/a.md", "mine"]]],
    ["gone from disk, the user declines", {}, false, [unreadableText("/n/a.md")], []],
  ] as const)("%s", async (_name, files, agree, questions, written) => {
    const { writes, asked, saved, saver } = fakeDisk(files, agree);
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "mine");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(asked).toEqual(questions);
    expect(writes).toEqual(written);
    expect(saved.length).toBe(written.length);
  });

  it("asks for the previous note's own file when its pending save fires after a switch", async () => {
    const { disk, writes, asked, saver } = fakeDisk({ "/n/a.md": "A", "/n/b.md": "B" });
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "A edited");
    saver.opened("/n/b.md", "B");
    disk.set("/n/a.md", "A from another app");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(asked).toEqual([changedOnDiskText("/n/a.md"), reloadText("/n/a.md")]);
    expect(writes).toEqual([]);
    expect(disk.get("/n/a.md")).toBe("A from another app");
  });

  it("after one Cancel asks again only once the file changes on disk again", async () => {
    const { disk, writes, asked, saver } = fakeDisk({ "/n/a.md": "theirs" });
    saver.opened("/n/a.md", "A");
    for (const text of ["m1", "m2", "m3"]) {
      saver.edit("/n/a.md", text);
      await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    }
    expect(asked).toEqual([changedOnDiskText("/n/a.md"), reloadText("/n/a.md")]);
    disk.set("/n/a.md", "theirs again");
    saver.edit("/n/a.md", "m4");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(asked.slice(2)).toEqual([changedOnDiskText("/n/a.md"), reloadText("/n/a.md")]);
    expect(writes).toEqual([]);
  });

  it("offers the version on disk after a Cancel, and later saves build on it", async () => {
    const { disk, writes, reloaded, saver } = fakeDisk({ "/n/a.md": "theirs" }, [false, true]);
    saver.opened("/n/a.md", "A");
    saver.edit("/n/a.md", "mine");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(reloaded).toEqual([["/n/a.md", "theirs"]]);
    saver.edit("/n/a.md", "theirs plus mine");
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(writes).toEqual([["/n/a.md", "theirs plus mine"]]);
    expect(disk.get("/n/a.md")).toBe("theirs plus mine");
  });
});
