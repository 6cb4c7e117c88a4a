import { displayName, headings, readingMinutes, shownTitle, wordCount } from "./noteText";

describe("note text", () => {
  it.each([
    ["a note of only a fenced block", "```js\nconst a = 1;\n```\n", 0, 1],
    ["words around a fenced block", "one two\n```\nx y z\n```\nthree", 3, 1],
    ["an unclosed fence is text", "one ```\ntwo", 3, 1],
    ["550 words read in 3 minutes", "w ".repeat(550), 550, 3],
    ["330 words round half up to 2", "w ".repeat(330), 330, 2],
  ])("%s", (_name, text, words, minutes) => {
    expect(wordCount(text)).toBe(words);
    expect(readingMinutes(wordCount(text))).toBe(minutes);
  });

  it("lists headings without their marks", () => {
    expect(headings("# One\ntext\n###   Two ##  \n####### no\n#no\n## Three")).toEqual(["One", "Two", "Three"]);
  });

  it("drops a Markdown ending from the shown name", () => {
    expect([displayName("Plan.md"), displayName("Plan.MD"), displayName("a.MDX"), displayName("x.Markdown"), displayName("notes.txt")])
      .toEqual(["Plan", "Plan", "a", "x", "notes.txt"]);
  });

  it.each([
    ["a generic heading gets the file name before it", "General", "/v/Help/FAQ.md", "FAQ · General"],
    ["so does one in another language, in any case", " Einleitung ", "/v/de/Sync.md", "Sync · Einleitung"],
    ["a telling heading stays", "Headless Sync", "/v/Sync.md", "Headless Sync"],
    ["a generic heading that is the file name stays", "Overview", "/v/overview.md", "Overview"],
    ["no heading shows the file name", "", "C:\\v\\Plan.markdown", "Plan"],
  ])("%s", (_name, title, path, shown) => {
    expect(shownTitle(title, path)).toBe(shown);
  });
});
