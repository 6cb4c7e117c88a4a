import { classifyLink, dropFrontMatter, filterUrl, noteFolder, rewriteWikiLinks } from "./markdownSource";

describe("front matter", () => {
  it.each([
    ["closed, with the breaks after it", "---\ntitle: x\n---\n\n\n# Body", "# Body"],
    ["closed with Windows line breaks", "---\r\ntitle: x\r\n---\r\n\r\nBody", "Body"],
    ["closing line is the last line", "---\ntitle: x\n---", ""],
    ["never closed", "---\ntitle: x\nBody", "---\ntitle: x\nBody"],
    ["not at the start", "Intro\n---\ntitle: x\n---\nBody", "Intro\n---\ntitle: x\n---\nBody"],
  ])("%s", (_case, source, kept) => {
    expect(dropFrontMatter(source)).toBe(kept);
  });
});

describe("wiki links", () => {
  it.each([
    ["[[Project Plan#Goals|the plan]]", "[the plan](wiki:Project%20Plan)"],
    ["[[notes/Idea]]", "[notes/Idea](wiki:notes%2FIdea)"],
    ["[[ A | b | c ]]", "[b](wiki:A)"],
    ["[[a]] and [[b]]", "[a](wiki:a) and [b](wiki:b)"],
    ["[[Plan (v2|the plan]]", "[the plan](wiki:Plan%20%28v2)"],
    ["[[broken\nline]] [[]]", "[[broken\nline]] [[]]"],
    ["```sh\nif [[ -f x ]]; then :; fi\n```\n[[After]]", "```sh\nif [[ -f x ]]; then :; fi\n```\n[After](wiki:After)"],
    ["~~~\n[[InTildes]]\n~~~", "~~~\n[[InTildes]]\n~~~"],
    ["`[[inline]]` and [[real]]", "`[[inline]]` and [real](wiki:real)"],
    ["[[before]] ```\nnever closed [[inside]]", "[before](wiki:before) ```\nnever closed [[inside]]"],
  ])("%j", (source, markdown) => {
    expect(rewriteWikiLinks(source)).toBe(markdown);
  });
});

describe("URL filter", () => {
  it.each([
    ["javascript:alert(1)", ""],
    ["JavaScript:alert(1)", ""],
    ["vbscript:msgbox", ""],
    ["java\tscript:alert(1)", ""],
    [" \u0001javascript:alert(1)", ""],
    ["data:text/html;base64,PHNjcmlwdD4=", ""],
    ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["wiki:Plan", "wiki:Plan"],
    ["https://example.com/a", "https://example.com/a"],
    ["notes/a%20b.md", "notes/a%20b.md"],
  ])("%j", (url, passed) => {
    expect(filterUrl(url)).toBe(passed);
  });
});

describe("link targets", () => {
  const resolveNote = (target: string) => (target === "Plan" || target === "notes/a b.md" ? `/vault/${target}` : null);
  it.each([
    ["", undefined, { kind: "external" }],
    ["#top", resolveNote, { kind: "external" }],
    ["//host/x", resolveNote, { kind: "external" }],
    ["mailto:a@b.c", resolveNote, { kind: "external" }],
    ["wiki:Plan", resolveNote, { kind: "note", target: "/vault/Plan" }],
    ["wiki:Other", resolveNote, { kind: "unresolved", target: "Other" }],
    ["wiki:notes%2FIdea", undefined, { kind: "note", target: "notes/Idea" }],
    ["notes/a%20b.md", resolveNote, { kind: "note", target: "/vault/notes/a b.md" }],
    ["bad%zz.md", resolveNote, { kind: "unresolved", target: "bad%zz.md" }],
    ["other.md", undefined, { kind: "unresolved", target: "other.md" }],
  ])("%j", (url, resolver, link) => {
    expect(classifyLink(url, resolver)).toEqual(link);
  });

  it("takes a note's folder up to its last separator", () => {
    expect(["/v/notes/a.md", "C:\\v\\a.md", "a.md"].map(noteFolder)).toEqual(["/v/notes", "C:\\v", "a.md"]);
  });
});
