import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { outputWindows } from "./messageFiles";

const HOUR = 3_600_000;

describe("output windows", () => {
  const at = (id: number, role: string, created_at: number, data: object = {}) => ({ id, role, created_at, data });
  it.each<[string, ReturnType<typeof at>[], [number, { since: number; until: number }][]]>([
    ["a first bot message looks back one hour, and the last runs on", [at(1, "bot", 10 * HOUR)], [[1, { since: 9 * HOUR, until: 0 }]]],
    ["a reply runs from the question to the next message", [at(1, "user", 10 * HOUR), at(2, "bot", 10 * HOUR + 5000), at(3, "user", 11 * HOUR)],
      [[2, { since: 10 * HOUR, until: 11 * HOUR }]]],
    ["never more than six hours back", [at(1, "user", HOUR), at(2, "bot", 10 * HOUR)], [[2, { since: 4 * HOUR, until: 0 }]]],
    ["a streaming reply without status has none", [at(1, "bot", HOUR, { streaming: true }), at(2, "bot", 2 * HOUR, { streaming: true, status: "Working" })],
      [[2, { since: HOUR, until: 0 }]]],
  ])("%s", (_, messages, windows) => {
    expect([...outputWindows(messages).entries()]).toEqual(windows);
  });
});

describe("the files of a message", { timeout: LOAD_TIMEOUT_MS }, () => {
  afterEach(() => resetPage());

  it("lists mentions, then the outputs written in the window and not mentioned, oldest first, asking once per window", async () => {
    const { module, invoke } = await loadInShell(() => import("./messageFiles"), (name, args) => {
      if (name === "preview_stat") {
        return (args.paths as string[]).map((input) => ({
          input, exists: true, path: `/home/ann/Tavro/Ada/${input}`, name: input, size: 4, modified: 2000,
        }));
      }
      if (name === "bots_call") {
        // As the route answers: the folder's outputs written in the window, newest first.
        const { since, until } = (args as { args: { since: number; until: number } }).args;
        const folder = [
          { path: "/home/ann/Tavro/Ada/later.pdf", name: "later.pdf", kind: "pdf", modified: 5001, size: 4 },
          { path: "/home/ann/Tavro/Ada/out/late.pdf", name: "late.pdf", kind: "pdf", modified: 3000, size: 4 },
          { path: "/home/ann/Tavro/Ada/chart.png", name: "chart.png", kind: "image", modified: 2000, size: 4 },
          { path: "/home/ann/Tavro/Ada/early.pdf", name: "early.pdf", kind: "pdf", modified: 1500, size: 4 },
          { path: "/home/ann/Tavro/Ada/old.pdf", name: "old.pdf", kind: "pdf", modified: 999, size: 4 },
        ];
        const files = folder.filter((f) => f.modified >= since && (until === 0 || f.modified <= until));
        const counts: Record<string, number> = {};
        for (const f of files) counts[f.kind] = (counts[f.kind] ?? 0) + 1;
        return { ok: true, data: { files, counts, total: files.length } };
      }
      return {};
    });
    const bot = { id: "ada", name: "Ada", folder: "/home/ann/Tavro/Ada" };
    const win = { since: 1000, until: 5000 };
    const files = await module.messageFiles(bot, "Here is `chart.png`.", [], win);
    expect(files.map((f) => [f.name, f.written ?? false, f.rel])).toEqual([
      ["chart.png", false, undefined], ["early.pdf", true, "early.pdf"], ["late.pdf", true, "late.pdf"],
    ]);
    expect((await module.messageFiles(bot, "", [], { since: 1000, until: 0 })).map((f) => f.name))
      .toEqual(["early.pdf", "chart.png", "late.pdf", "later.pdf"]);
    expect(invoke).toHaveBeenCalledWith("preview_stat", { paths: ["chart.png"], bases: [bot.folder, `${bot.folder}/files`] });
    await module.messageFiles(bot, "again", [], win);
    expect(invoke.mock.calls.filter(([n]) => n === "bots_call")).toEqual([
      ["bots_call", { route: "bots_outputs", args: { id: "ada", since: 1000, until: 5000, limit: 40 } }],
      ["bots_call", { route: "bots_outputs", args: { id: "ada", since: 1000, until: 0, limit: 40 } }],
    ]);
  });

  it("failed lookups give no files", async () => {
    const { module } = await loadInShell(() => import("./messageFiles"), (name) => {
      if (name === "bots_call") return { ok: false, error: "zelko not running" };
      throw new Error("no stat");
    });
    expect(await module.messageFiles({ id: "ada", folder: "/f" }, "see /f/a.png", [], { since: 1, until: 0 })).toEqual([]);
  });
});
