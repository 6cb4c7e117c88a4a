import { breadcrumb, displayPath, parentLine, sizeText } from "./sidebarText";

describe("sizeText", () => {
  it.each([
    [1536, "2 KB"], [1_048_576, "1.0 MB"], [1023, "1023 B"], [0, ""], [undefined, ""], [5_767_168, "5.5 MB"],
  ])("%o bytes read %o", (size, text) => {
    expect(sizeText(size)).toBe(text);
  });
});

describe("discovered folder lines", () => {
  it.each([
    ["/home/ann/Notes", "~/Notes", "~"],
    ["/home/ann/work/vault", "~/work/vault", "~/work"],
    ["/home/ann2/vault", "/home/ann2/vault", "/home/ann2"],
    ["/srv/notes", "/srv/notes", "/srv"],
  ])("%s shows as %s under %s", (path, shown, parent) => {
    expect(displayPath(path, "/home/ann")).toBe(shown);
    expect(parentLine(shown)).toBe(parent);
  });
});

describe("breadcrumb", () => {
  it("links every segment and starts a scoped view at the scope folder", () => {
    const labels = (crumbs: { label: string; path: string }[]) => crumbs.map((c) => `${c.label}=${c.path}`);
    expect(labels(breadcrumb("/home/ann/Notes/"))).toEqual(["home=/home", "ann=/home/ann", "Notes=/home/ann/Notes"]);
    expect(labels(breadcrumb("/home/ann/Notes/work", "/home/ann/Notes")))
      .toEqual(["Notes=/home/ann/Notes", "work=/home/ann/Notes/work"]);
  });
});
