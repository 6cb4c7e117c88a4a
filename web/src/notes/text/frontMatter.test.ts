import { applyEnhancement, type Enhancement } from "./frontMatter";

const cases: [string, string, Enhancement, string][] = [
  ["a note without front matter gets one, then a blank line and the whole note", "# Plan\nbody\n",
    { kind: "title", value: "Plan" }, "---\ntitle: Plan\n---\n\n# Plan\nbody\n"],
  ["a closing mark that ends the file leaves an empty body", "---\ntitle: Old\n---",
    { kind: "title", value: "New" }, "---\ntitle: New\n---\n"],
  ["new tags join an inline list once, unquoted", "---\ntags: [a, 'b']\n---\nText",
    { kind: "tags", value: ["b", "c"] }, "---\ntags: [a, b, c]\n---\nText"],
  ["a tags block of items becomes one line", "---\nTags:\n  - \"x\"\n- y\nauthor: me\n---\nText",
    { kind: "tags", value: ["z"] }, "---\ntags: [x, y, z]\nauthor: me\n---\nText"],
  ["a title with a colon is written as a JSON string", "---\nTITLE: old\nsummary: s\n---\nB",
    { kind: "title", value: "Q3: plan" }, "---\ntitle: \"Q3: plan\"\nsummary: s\n---\nB"],
  ["a summary with a hash is written as a JSON string", "---\n---\nB",
    { kind: "summary", value: "About #ops \"now\"" }, "---\nsummary: \"About #ops \\\"now\\\"\"\n---\nB"],
  ["an unclosed front matter counts as body", "---\ntitle: x\n",
    { kind: "tags", value: ["t"] }, "---\ntags: [t]\n---\n\n---\ntitle: x\n"],
  ["Windows line breaks are read as line breaks", "---\r\ntitle: a\r\n---\r\nBody",
    { kind: "summary", value: "S" }, "---\ntitle: a\nsummary: S\n---\nBody"],
];

describe("applying a suggestion to the front matter", () => {
  it.each(cases)("%s", (_name, before, change, after) => {
    expect(applyEnhancement(before, change)).toBe(after);
  });
});
