import { readStash, STASH_KEY, stashCounts, stashItem, stashTitle, withItem, writeStash } from "./stash";

const box = (over: object = {}) => ({ text: "", files: [], quotes: [], threads: [], ...over });
const quote = (text: string) => ({ id: "c1", text, mid: null });
const file = (path: string) => ({ path, name: "" });
const thr = { bot_id: "max", run: "r1", title: "Invoices", bot_name: "Max", own: false };

describe("the stash", () => {
  it.each([
    ["the first non-blank line", box({ text: "\n  Write the offer  \nsecond" }), "Write the offer"],
    ["a long line cut to 70", box({ text: "x".repeat(80) }), `${"x".repeat(69)}…`],
    ["else the first quote", box({ quotes: [quote("q".repeat(70))] }), `Quote: ${"q".repeat(59)}…`],
    ["else the first thread", box({ threads: [thr] }), "Thread: Invoices"],
    ["else the first file, named from its path", box({ files: [file("/att/plan.pdf")] }), "plan.pdf"],
  ])("a row's title: %s", (_, contents, title) => expect(stashTitle(stashItem(contents, "ada"))).toBe(title));

  it("counts files, quotes and threads in words", () => {
    expect(stashCounts(stashItem(box({ files: [file("/a"), file("/b")], quotes: [quote("x")] }), "ada"))).toBe("2 files, 1 quote · ");
    expect(stashCounts(stashItem(box({ text: "t" }), "ada"))).toBe("");
  });

  it("keeps the newest first and at most fifty; unreadable storage reads as empty", () => {
    const storage = new Map<string, string>();
    const store = { getItem: (k: string) => storage.get(k) ?? null, setItem: (k: string, v: string) => void storage.set(k, v) };
    let list = readStash(store);
    for (let i = 0; i < 52; i++) list = withItem(list, { ...stashItem(box({ text: `p${i}` }), "ada", i), id: `s${i}` });
    expect(writeStash(list, store)).toBe(true);
    const back = readStash(store);
    expect(back).toHaveLength(50);
    expect(back[0].text).toBe("p51");
    storage.set(STASH_KEY, "{not json");
    expect(readStash(store)).toEqual([]);
  });

  it("says so when storage will not take it", () => {
    expect(writeStash([], { setItem: () => { throw new DOMException("full", "QuotaExceededError"); } })).toBe(false);
  });
});
