import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { type Answerer, LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";

// Local files as the protocol serves them: the asked range of the text, with
// the whole size after the slash; `claims` lets a file say it is bigger than
// its fixture text.
function serveFiles(files: Record<string, string>, claims: Record<string, number> = {}) {
  vi.stubGlobal("fetch", vi.fn(async (url: string, init?: RequestInit) => {
    const path = decodeURIComponent(url.replace("tavfile://localhost", ""));
    const text = files[path];
    if (text === undefined) return new Response("", { status: 404 });
    const range = /bytes=(\d+)-(\d+)/.exec(String((init?.headers as Record<string, string>)?.Range ?? ""));
    const total = claims[path] ?? text.length;
    if (!range) return new Response(text, { status: 200 });
    const end = Math.min(Number(range[2]), text.length - 1);
    return new Response(text.slice(Number(range[1]), end + 1), {
      status: 206, headers: { "Content-Range": `bytes ${range[1]}-${end}/${total}` },
    });
  }));
}

async function lightbox(answer: Answerer = () => ({ ok: true })) {
  const loaded = await loadInShell(() => import("./index"), answer);
  return { open: loaded.module.openPreview, invoke: loaded.invoke };
}

const dialog = () => screen.getByRole("dialog");
const headerText = () => dialog().querySelector(".pv-meta")?.textContent ?? "";

afterEach(async () => {
  const close = document.querySelector<HTMLButtonElement>('[aria-label="Close preview"]');
  if (close) {
    fireEvent.click(close);
    await waitFor(() => expect(document.querySelector(".pv-host")).toBeNull());
  }
  resetPage();
  vi.unstubAllGlobals();
  delete (navigator as { clipboard?: unknown }).clipboard;
});

describe("the preview lightbox", { timeout: LOAD_TIMEOUT_MS }, () => {
  const three = [{ path: "/f/a.png" }, { path: "/f/b.txt" }, { path: "/f/c.bin" }];

  it("opened at index 5 of three items starts at the last, and ArrowRight wraps to the first", async () => {
    serveFiles({ "/f/b.txt": "hello" });
    const { open } = await lightbox();
    act(() => open(three, 5));
    expect(dialog().getAttribute("aria-label")).toBe("Preview of c.bin");
    expect(headerText()).toBe("File  ·  BIN  ·  3 of 3");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Close preview");
    fireEvent.keyDown(window, { key: "ArrowRight" });
    expect(dialog().getAttribute("aria-label")).toBe("Preview of a.png");
    fireEvent.keyDown(window, { key: "ArrowLeft" });
    fireEvent.click(screen.getByRole("button", { name: "Previous file" }));
    expect(dialog().getAttribute("aria-label")).toBe("Preview of b.txt");
    expect(await screen.findByText("hello")).toBeTruthy();
  });

  it("does not step while a video has the focus, and Escape closes and gives the focus back", async () => {
    const { open } = await lightbox();
    const before = document.createElement("button");
    document.body.append(before);
    before.focus();
    act(() => open([{ path: "https://x.example/clip.mp4" }, { path: "/f/b.bin" }]));
    const video = dialog().querySelector("video")!;
    fireEvent.keyDown(video, { key: "ArrowRight" });
    expect(dialog().getAttribute("aria-label")).toBe("Preview of clip.mp4");
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() => expect(document.querySelector(".pv-host")).toBeNull());
    expect(document.activeElement).toBe(before);
    before.remove();
  });

  it("a second call while open shows the new items in the same host", async () => {
    const { open } = await lightbox();
    act(() => open([{ path: "/f/a.bin" }, { path: "/f/b.bin" }], 1));
    act(() => open([{ path: "/f/c.bin" }]));
    expect(document.querySelectorAll(".pv-host")).toHaveLength(1);
    expect(dialog().getAttribute("aria-label")).toBe("Preview of c.bin");
    expect(screen.queryByRole("button", { name: "Next file" })).toBeNull();
    act(() => open([]));
    expect(dialog().getAttribute("aria-label")).toBe("Preview of c.bin");
  });

  it("opens inside the bots interface, and anew once that left the page", async () => {
    const { open } = await lightbox();
    const root = document.createElement("div");
    root.className = "bots-root";
    document.body.append(root);
    act(() => open([{ path: "/f/a.bin" }]));
    expect(root.querySelector(".pv-host [role=dialog]")).toBeTruthy();
    root.remove();
    act(() => open([{ path: "/f/b.bin" }]));
    expect(document.body.querySelector(":scope > .pv-host")).toBeTruthy();
    expect(dialog().getAttribute("aria-label")).toBe("Preview of b.bin");
  });

  it("opened again, starts at the new item without the last picture's size", async () => {
    const { open } = await lightbox();
    act(() => open([{ path: "/f/big.png" }]));
    const img = dialog().querySelector("img")!;
    Object.defineProperty(img, "naturalWidth", { value: 4000 });
    Object.defineProperty(img, "naturalHeight", { value: 3000 });
    fireEvent.load(img);
    expect(headerText()).toContain("4000 × 3000");
    act(() => open([{ path: "/f/a.bin" }, { path: "/f/b.bin" }], 1));
    expect(dialog().getAttribute("aria-label")).toBe("Preview of b.bin");
    expect(headerText()).not.toContain("4000 × 3000");
    expect(headerText()).toContain("2 of 2");
  });

  it("zooms an image between 100% and 800% and shows its size in the header", async () => {
    const { open } = await lightbox();
    act(() => open([{ path: "/f/big.png" }]));
    const img = dialog().querySelector("img")!;
    Object.defineProperty(img, "naturalWidth", { value: 4000 });
    Object.defineProperty(img, "naturalHeight", { value: 3000 });
    fireEvent.load(img);
    expect(headerText()).toBe("Image  ·  PNG  ·  4000 × 3000");
    const fit = screen.getByRole("button", { name: "Fit to window" });
    for (let i = 0; i < 30; i++) fireEvent.wheel(img, { deltaY: -100 });
    expect(fit.textContent).toBe("800%");
    expect((screen.getByRole("button", { name: "Zoom in" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.wheel(img, { deltaY: 0.5 });
    expect(fit.textContent).toBe("800%");
    fireEvent.click(fit);
    expect(fit.textContent).toBe("100%");
    expect(img.style.transform).toBe("translate(0px, 0px) scale(1)");
    for (let i = 0; i < 5; i++) fireEvent.wheel(img, { deltaY: 100 });
    expect(fit.textContent).toBe("100%");
    fireEvent.doubleClick(img.parentElement!);
    expect(fit.textContent).toBe("250%");
    fireEvent.error(img);
    expect(screen.getByText("This image could not be shown.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Open in default app" })).toBeTruthy();
  });

  it("a CSV of 5000 lines shows 1000 body rows and says it was cut", async () => {
    serveFiles({ "/f/rows.csv": ["id;name", ...Array.from({ length: 4999 }, (_, i) => `${i};n${i}`)].join("\n") });
    const { open } = await lightbox();
    act(() => open([{ path: "/f/rows.csv" }]));
    await screen.findByText("Showing the first 1,000 rows. Open the file to see the rest.");
    const table = dialog().querySelector("table")!;
    expect(table.querySelectorAll("tbody tr")).toHaveLength(1000);
    expect(within(table).getAllByRole("columnheader").map((th) => th.textContent)).toEqual(["", "id", "name"]);
  });

  it.each<[string, string, Record<string, number>, (d: HTMLElement) => void]>([
    ["a 10 MB JSON file shows the raw text with the cut note", '{"a": 1', { "/f/x.json": 10 * 1024 * 1024 }, (d) => {
      expect(within(d).getByText("Showing the first 4 MB.")).toBeTruthy();
      expect(d.querySelector(".pv-code")?.getAttribute("data-lang")).toBe("json");
    }],
    ["a JSON Lines file of 3 lines shows an array of 3 items", '{"a":1}\n{"a":2}\n\n{"a":3}\n', {}, (d) => {
      expect(d.querySelector(".pv-json-toggle")?.textContent).toBe("▸[");
      expect(d.querySelectorAll(".pv-json-children > .pv-json-node")).toHaveLength(3);
    }],
  ])("%s", async (_, text, claims, check) => {
    serveFiles({ "/f/x.json": text }, claims);
    const { open } = await lightbox();
    act(() => open([{ path: "/f/x.json" }]));
    await waitFor(() => expect(dialog().querySelector(".pv-state")).toBeNull());
    check(dialog());
  });

  it("a .pages file without a first-page image names the app it needs", async () => {
    const { open, invoke } = await lightbox((name) => (name === "preview_thumb" ? { ok: false, error: "no preview" } : { ok: true }));
    act(() => open([{ path: "/f/Plan.pages" }]));
    await screen.findByText("Document previews need .pages's own app.");
    expect(invoke).toHaveBeenCalledWith("preview_thumb", { path: "/f/Plan.pages", size: 1400 });
    expect(invoke.mock.calls.some(([n]) => n === "bots_call")).toBe(false);
  });

  it("a file of no known kind offers its own app, and the actions report in the toast", async () => {
    const { open, invoke } = await lightbox((name) => {
      if (name === "preview_open") return { ok: false, error: "No app opens this file." };
      return { ok: true };
    });
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    act(() => open([{ path: "/f/data.bin" }]));
    expect(screen.getByText("Tavro can't preview this kind of file yet.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open in default app" }));
    expect(invoke).toHaveBeenCalledWith("preview_open", { path: "/f/data.bin" });
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await waitFor(() => expect(screen.getByRole("status").textContent).toBe("Path copied"));
    expect(writeText).toHaveBeenCalledWith("/f/data.bin");
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    await waitFor(() => expect(screen.getByRole("status").textContent).toBe("No app opens this file."));
  });
});
