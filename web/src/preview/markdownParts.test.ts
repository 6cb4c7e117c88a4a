import { foldText, platformNames, readingMinutes, resolveSrc } from "./markdownParts";

describe("folding long answers", () => {
  const para = (n: number) => "word ".repeat(n / 5).trim();
  it("a reply of 5000 characters folds at the first blank line after 2200", () => {
    const text = `${para(2300)}\n\n${para(2690)}`;
    expect(foldText(text)?.head).toBe(para(2300));
  });

  it("a blank line inside a code fence does not count", () => {
    const text = `${para(2300)}\n\`\`\`\ncode\n\nmore\n\`\`\`\n\n${para(2600)}`;
    expect(foldText(text)?.head.endsWith("```")).toBe(true);
  });

  it("a blank line before 2200 characters does not split, the next one after does", () => {
    const text = `${para(1000)}\n\n${para(1400)}\n\n${para(2600)}`;
    expect(foldText(text)?.head).toBe(`${para(1000)}\n\n${para(1400)}`);
  });

  it("a long text without a blank line after 2200 does not fold", () => {
    expect(foldText(`${para(1000)}\n\n${para(4000)}`)).toBeNull();
  });

  it("a short text does not fold", () => {
    expect(foldText(`${para(1000)}\n\n${para(1000)}`)).toBeNull();
  });

  it("1000 words read in 5 minutes", () => {
    expect(readingMinutes("word ".repeat(1000))).toBe(5);
    expect(readingMinutes("a")).toBe(1);
  });
});

it.each([
  ["LinkedIn + X", ["LinkedIn", "X"]],
  ["Threads and Bluesky", ["Threads", "Bluesky"]],
  ["LinkedIn + Mastodon", null],
])("the cell %j reads as pills %j", (cell, names) => {
  expect(platformNames(cell)).toEqual(names);
});

describe("image sources", () => {
  it.each([
    ["charts/a.png", "C:\\Users\\ann\\Tavro\\Research", "C:/Users/ann/Tavro/Research/charts/a.png"],
    ["./img/../b.png", "/home/ann/bots/scout", "/home/ann/bots/scout/b.png"],
    ["file:///home/ann/My%20pic.png", null, "/home/ann/My pic.png"],
    ["100%25 sure.png", "/home/ann", "/home/ann/100% sure.png"],
    ["bad%zzescape.png", "/home/ann", "/home/ann/bad%zzescape.png"],
    ["D:\\shots\\x.png", "/home/ann", "D:/shots/x.png"],
    ["../../../../etc/x.png", "/home/ann", "/etc/x.png"],
    ["/abs//./x.png", "C:\\base", "/abs/x.png"],
  ])("%j against %j", (src, base, path) => {
    expect(resolveSrc(src, base)?.path).toBe(path);
  });

  it.each(["~/a.png", "ftp:a.png", "mailto:ann@x.io", "javascript:alert(1)", ""])("%j has no source", (src) => {
    expect(resolveSrc(src, "/home/ann")).toBeNull();
  });

  it("a relative source without a base has none", () => {
    expect(resolveSrc("a.png", null)).toBeNull();
  });

  it.each(["data:image/png;base64,AAAA", "blob:asset://x/1", "HTTP://x.io/a.png"])("keeps %j as a remote source", (src) => {
    expect(resolveSrc(src, "/home/ann")).toEqual({ url: src, path: src, remote: true });
  });

  it("keeps web addresses as they are", () => {
    expect(resolveSrc("https://x.io/a.png", null)).toEqual({ url: "https://x.io/a.png", path: "https://x.io/a.png", remote: true });
  });
});
