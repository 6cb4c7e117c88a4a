import { describe, expect, it, vi } from "vitest";
import { joinDictationText } from "./dictationDraft";
import { saveDictationNote } from "./dictationNote";

const AT = new Date(2026, 2, 7, 9, 5);
const taken = (count: number) => {
  let files = 0;
  return vi.fn(async (args: { dir: string; type: string; name: string }) => {
    if (args.type === "folder") throw new Error("A file or folder with that name already exists.");
    files += 1;
    if (files <= count) throw "A file or folder with that name already exists.";
    return { path: `${args.dir}/${args.name}.md`, type: "file", name: `${args.name}.md`, ok: true };
  });
};

describe("saving a dictation as a note", () => {
  it("writes the titled note in the Dictations folder of the home root, named for the minute", async () => {
    const createEntry = taken(0);
    const path = await saveDictationNote({ createEntry }, "/home/u/", "  hello  ", AT);
    expect(path).toBe("/home/u/Dictations/2026-03-07 09-05.md");
    expect(createEntry.mock.calls.map(([args]) => args)).toEqual([
      { dir: "/home/u", type: "folder", name: "Dictations" },
      { dir: "/home/u/Dictations", type: "file", name: "2026-03-07 09-05", content: "# Dictation 2026-03-07 09:05\n\nhello\n" },
    ]);
  });

  it.each([
    [1, "2026-03-07 09-05 (2)"],
    [49, "2026-03-07 09-05 (50)"],
  ])("with %i names taken picks %s", async (count, name) => {
    const createEntry = taken(count);
    expect(await saveDictationNote({ createEntry }, "/home/u", "x", AT)).toBe(`/home/u/Dictations/${name}.md`);
  });

  it("gives up after 50 taken names", async () => {
    await expect(saveDictationNote({ createEntry: taken(50) }, "/home/u", "x", AT)).rejects.toThrow(
      "Could not pick a free file name for this dictation.",
    );
  });

  it.each([
    ["C:\\Users\\u\\", "C:\\Users\\u\\Dictations"],
    ["/home/u", "/home/u/Dictations"],
  ])("puts the folder under %s as %s", async (root, folder) => {
    const createEntry = taken(0);
    await saveDictationNote({ createEntry }, root, "x", AT);
    expect(createEntry.mock.calls[1][0].dir).toBe(folder);
  });

  it.each([
    ["no root", null, async () => ({ path: "/x/a.md", type: "file", name: "a.md", ok: true }), "Tavro has not found your notes folder yet. Try again in a moment."],
    ["a folder that cannot be made", "/r", async () => Promise.reject(new Error("Permission denied (os error 13)")), "Permission denied (os error 13)"],
    // What the page answers itself outside the desktop program.
    ["an answer without a path", "/r", async () => ({ unavailable: true }), "Saving a dictation needs the Tavro desktop app."],
  ])("fails for %s", async (_case, root, createEntry, message) => {
    await expect(saveDictationNote({ createEntry }, root, "x", AT)).rejects.toThrow(message);
  });
});

describe("joining dictation texts", () => {
  it.each([
    [" a ", " b ", "a\n\nb"],
    ["a", "  ", "a"],
    ["", " b", "b"],
  ])("%j and %j give %j", (first, second, joined) => {
    expect(joinDictationText(first, second)).toBe(joined);
  });
});
