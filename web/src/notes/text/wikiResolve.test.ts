import type { IndexFile } from "./notesTypes";
import { resolveWiki } from "./wikiResolve";

const file = (path: string, rel: string, title: string): IndexFile => {
  const name = path.split("/").pop()!;
  return { path, rel, title, name, base: name.replace(/\.md$/, ""), dir: "", tags: [], size: 0, mtime: 0 };
};

const files = [
  file("/n/a/Standup.md", "a/Standup.md", "Meeting Notes"),
  file("/n/b/Meeting Notes.md", "b/Meeting Notes.md", "Weekly"),
  file("/n/c/2024.md", "c/2024.md", "Plans"),
  file("/n/folder/Meeting.md", "folder/Meeting.md", "Sync"),
  file("/n/deep/x/Idea.md", "deep/x/Idea.md", "Idea one"),
];

describe("wiki link resolution", () => {
  it.each([
    ["a base beats an earlier title", "Meeting Notes", "/n/b/Meeting Notes.md"],
    ["a title in any letter case", "PLANS", "/n/c/2024.md"],
    ["a relative path with its ending", "c/2024.MD", "/n/c/2024.md"],
    ["a path that matches nothing whole falls back to its last segment", "other/Meeting.md", "/n/folder/Meeting.md"],
    ["a short key against a title", "zz/idea one", "/n/deep/x/Idea.md"],
    ["surrounding spaces", "  standup ", "/n/a/Standup.md"],
    ["nothing found", "Missing", null],
  ])("%s", (_name, target, path) => {
    expect(resolveWiki(files, target)).toBe(path);
  });
});
