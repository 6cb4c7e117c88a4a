import { chooseDelimiter, parseDelimited } from "./delimited";

describe("parseDelimited", () => {
  it.each<[string, string, string, string[][]]>([
    ["plain rows", "a,b\n1,2\n", ",", [["a", "b"], ["1", "2"]]],
    ["CR LF counts as one break", "a,b\r\n1,2\r\n3,4", ",", [["a", "b"], ["1", "2"], ["3", "4"]]],
    ["a lone CR ends a row", "a\rb", ",", [["a"], ["b"]]],
    ["each doubled quote is one quote", '"say ""hi""",x', ",", [['say "hi"', "x"]]],
    ["a line break inside quotes stays in the field", '"two\nlines",b\r\nc,d', ",", [["two\nlines", "b"], ["c", "d"]]],
    ["a delimiter inside quotes stays in the field", '"a,b",c', ",", [["a,b", "c"]]],
    ["a quote inside a field is an ordinary character", 'ab"c,d', ",", [['ab"c', "d"]]],
    ["rows of empty cells are dropped", "a,b\n,\n\n1,2", ",", [["a", "b"], ["1", "2"]]],
    ["an unfinished last field is kept", "a,b\n1,", ",", [["a", "b"], ["1", ""]]],
    ["an unclosed quote runs to the end", 'a,"open\nstill', ",", [["a", "open\nstill"]]],
    ["tabs", "a\tb\n1\t2", "\t", [["a", "b"], ["1", "2"]]],
    ["semicolons", "a;b,c\n1;2", ";", [["a", "b,c"], ["1", "2"]]],
  ])("%s", (_, text, delimiter, rows) => {
    expect(parseDelimited(text, delimiter)).toEqual(rows);
  });

  it("stops once more than 1000 rows are complete", () => {
    const text = Array.from({ length: 5000 }, (_, i) => `r${i},x`).join("\n");
    const rows = parseDelimited(text, ",");
    expect(rows).toHaveLength(1001);
    expect(rows.at(-1)).toEqual(["r1000", "x"]);
  });
});

describe("chooseDelimiter", () => {
  it.each([
    ["a;b;c,d\n1;2;3,4", "csv", ";"],
    ["a,b;c\n1,2;3", "csv", ","],
    ["a;b\r\n1,2,3,4", "csv", ";"],
    ["a,b", "tsv", "\t"],
    ["", "csv", ","],
  ])("first line %j of a .%s file splits at %j", (text, ext, delimiter) => {
    expect(chooseDelimiter(text, ext)).toBe(delimiter);
  });
});
