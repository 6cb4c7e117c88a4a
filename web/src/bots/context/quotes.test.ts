import { addQuote, quoteBlock, splitSent } from "./quotes";

describe("quotes in the box", () => {
  it("citing the same text twice keeps one quote, and only the last eight stay", () => {
    let list = addQuote([], "  the budget is 40k ", "m1");
    list = addQuote(list, "the budget is 40k", "m2");
    expect(list.map((q) => [q.text, q.mid])).toEqual([["the budget is 40k", "m1"]]);
    for (let i = 0; i < 9; i++) list = addQuote(list, `line ${i}`, null);
    expect(list.map((q) => q.text)).toEqual(["line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"]);
  });

  it.each([
    ["plain lines", "one\ntwo", "> one\n> two"],
    ["blank lines inside stay as a bare marker", "one\n\ntwo", "> one\n>\n> two"],
    ["line ends, non-breaking spaces, trailing blanks and outer blank lines", "\r\n\r\nA\u00a0B  \r\nC\t\n\n", "> A B\n> C"],
    ["nothing but blanks", " \n\u00a0\n", null],
  ])("a quote block: %s", (_, text, block) => expect(quoteBlock(text)).toBe(block));
});

describe("a sent message read back", () => {
  it.each([
    ["two quote boxes and a body", "> first\n> part\n\n> second\n\n  my question  ", ["first\npart", "second"], "my question"],
    ["a quote line without its blank and indented markers", "  >tight\n>   wide\nbody", ["tight\n  wide"], "body"],
    ["a later quote line belongs to the body", "body\n> not a quote", [], "body\n> not a quote"],
    ["no quotes keeps the text as it is", "  keep me \n", [], "  keep me \n"],
  ])("%s", (_, text, quotes, body) => expect(splitSent(text)).toEqual({ quotes, body }));
});
