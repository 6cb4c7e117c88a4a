import { attachPaths } from "./attachFiles";

const f = (n: number) => ({ path: `/att/${n}.png`, name: `${n}.png` });

it("appends what was attached, skips paths already there, cuts at ten and joins the errors", async () => {
  const call = vi.fn(async () => ({ files: [f(2), f(3)], errors: ["big.pdf is larger than 25 MB", "x.png could not be attached"] }));
  const list = [f(1), f(2), ...[4, 5, 6, 7, 8, 9, 10].map(f)];
  const result = await attachPaths(call, "ada", list, ["/tmp/2.png", "/tmp/3.png"]);
  expect(call).toHaveBeenCalledWith("bots_attach", { id: "ada", paths: ["/tmp/2.png", "/tmp/3.png"], files: [] });
  expect(result.files.map((x) => x.name)).toEqual(["1.png", "2.png", "4.png", "5.png", "6.png", "7.png", "8.png", "9.png", "10.png", "3.png"]);
  expect(result.notice).toBe("big.pdf is larger than 25 MB. x.png could not be attached");
});

it.each([
  [new Error("bot_not_found"), "bot_not_found"],
  [new Error(""), "That file could not be attached."],
])("a failed call keeps the list and says %s", async (error, notice) => {
  const result = await attachPaths(vi.fn(async () => { throw error; }), "ada", [f(1)], ["/tmp/a.png"]);
  expect(result).toEqual({ files: [f(1)], notice });
});
