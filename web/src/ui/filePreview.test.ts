import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";

afterEach(() => {
  resetPage();
  vi.unstubAllGlobals();
});

describe("file preview routines", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("keeps the references that exist, once per file, in the order given, and asks once", async () => {
    const { module, invoke } = await loadInShell(() => import("./filePreview"), (name, args) => {
      if (name !== "preview_stat") return {};
      return (args.paths as string[]).map((input) =>
        input === "gone.png"
          ? { input, exists: false }
          : { input, exists: true, path: "/home/ann/pics/cat.png", name: "cat.png", size: 10, modified: 1700000000000 },
      );
    });
    const refs = ["https://x.example/a/dog.jpg?w=1", "gone.png", "pics/cat.png", "/home/ann/pics/cat.png"];
    const first = await module.resolveFileRefs(refs, ["/home/ann"]);
    expect(first.map((f) => [f.input, f.path, f.kind, f.remote ?? false])).toEqual([
      ["https://x.example/a/dog.jpg?w=1", "https://x.example/a/dog.jpg?w=1", "image", true],
      ["pics/cat.png", "/home/ann/pics/cat.png", "image", false],
    ]);
    expect(first[0].name).toBe("dog.jpg");
    await module.resolveFileRefs(refs, ["/home/ann"]);
    expect(invoke.mock.calls.filter(([name]) => name === "preview_stat")).toHaveLength(1);
  });

  it("turns failed opens, thumbnails and reads into their texts", async () => {
    const { module } = await loadInShell(() => import("./filePreview"), (name) => {
      if (name === "preview_open") return { ok: false, error: "Tavro can only open files your bots made." };
      if (name === "open_settings_pane") return { ok: false, error: "No application is registered as handling this file" };
      if (name === "preview_thumb") return { ok: false };
      return {};
    });
    await expect(module.openPreviewTarget("/a/b.pdf")).rejects.toThrow("Tavro can only open files your bots made.");
    await expect(module.openPreviewTarget("https://x.example/a.png")).rejects.toThrow("No application is registered as handling this file");
    expect(await module.previewThumb("/a/b.png")).toBeNull();
    vi.stubGlobal("fetch", vi.fn(async () => new Response("", { status: 403 })));
    await expect(module.readTextHead("/a/b.txt")).rejects.toThrow("Tavro can't open this file.");
    const fetch = vi.fn(async () => new Response("hello", { status: 206, headers: { "Content-Range": "bytes 0-4/900" } }));
    vi.stubGlobal("fetch", fetch);
    expect(await module.readTextHead("/a/b.txt", 5)).toEqual({ text: "hello", truncated: true, total: 900 });
    expect(fetch).toHaveBeenCalledWith("tavfile://localhost/a/b.txt", { headers: { Range: "bytes=0-4" } });
  });
});
