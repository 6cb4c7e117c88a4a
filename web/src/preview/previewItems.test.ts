import { clampIndex, completeItems, headerLine, modifiedText, stepIndex } from "./previewItems";

describe("preview items", () => {
  it("drops empty items and completes the rest from the path", () => {
    const items = completeItems([
      null,
      {},
      { path: "" },
      { path: "/home/ann/My Pics/cat.PNG", size: 2048 },
      { path: "https://x.example/a/report.pdf?dl=1" },
      { path: "/home/ann/data", name: "C:\\exports\\rows.csv", kind: "other" },
      { path: "/home/ann/page", kind: "html" },
    ]);
    expect(items.map((i) => [i.name, i.kind, i.remote, i.url])).toEqual([
      ["cat.PNG", "image", false, "tavfile://localhost/home/ann/My%20Pics/cat.PNG"],
      ["report.pdf", "pdf", true, "https://x.example/a/report.pdf?dl=1"],
      ["rows.csv", "table", false, "tavfile://localhost/home/ann/data"],
      ["page", "html", false, "tavfile://localhost/home/ann/page"],
    ]);
  });

  it.each([
    [5, 3, 2], [-1, 3, 0], [1.7, 3, 1], [NaN, 3, 0], [0, 1, 0],
  ])("start %s of %s items is %s", (start, count, index) => {
    expect(clampIndex(start, count)).toBe(index);
  });

  it.each([
    [2, 1, 3, 0], [0, -1, 3, 2], [1, 1, 3, 2],
  ])("from %s by %s of %s goes to %s", (index, step, count, next) => {
    expect(stepIndex(index, step, count)).toBe(next);
  });
});

describe("the header line", () => {
  const now = new Date(2026, 4, 14, 18, 0);
  const [png] = completeItems([{ path: "/p/big.png", size: 5 * 1024 * 1024 + 200_000, modified: new Date(2026, 4, 14, 9, 5).getTime() }]);

  it("joins the kind, extension, size and time, then the position", () => {
    const line = headerLine(png, { dims: "4000 × 3000" }, 1, 3, now);
    const time = new Date(2026, 4, 14, 9, 5).toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
    expect(line).toBe(`Image  ·  PNG  ·  4000 × 3000  ·  5.2 MB  ·  Today, ${time}  ·  2 of 3`);
  });

  it("leaves out what is unknown, and the position of a single item", () => {
    const [bare] = completeItems([{ path: "/p/README" }]);
    expect(headerLine(bare, {}, 0, 1, now)).toBe("File");
  });

  it("names the year only when it is not this year", () => {
    expect(modifiedText(new Date(2026, 0, 3, 8, 0).getTime(), now)).not.toMatch(/2026/);
    expect(modifiedText(new Date(2024, 0, 3, 8, 0).getTime(), now)).toMatch(/2024/);
  });
});
