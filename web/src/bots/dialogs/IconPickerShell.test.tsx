import { act, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { IconPicker } from "./IconPicker";

configure({ asyncUtilTimeout: LOAD_TIMEOUT_MS });

const picked = vi.hoisted(() => ({ next: null as (() => Promise<string | null>) | null, args: [] as unknown[] }));
vi.mock("../../api", async (real) => ({ ...(await real<object>()), HAS_DESKTOP_SHELL: true }));
vi.mock("../../api/windowControls", () => ({
  chooseFile: (...args: unknown[]) => {
    picked.args = args;
    return picked.next!();
  },
}));

const drops = vi.hoisted(() => ({ send: null as ((e: unknown) => void) | null }));
vi.mock("../../api/dragDrop", () => ({
  useDragDropEvents: (handler: (e: unknown) => void) => {
    drops.send = handler;
  },
}));

const SCOUT = { id: "scout", name: "Scout" };

describe("icon picker in the desktop shell", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each<[string, () => Promise<string | null>, (() => unknown) | null, string | null]>([
    ["a picked picture is read through the server", async () => "/home/u/Pictures/face.PNG",
      () => ({ mime: "image/png", data: "iVBORw0KGgo=" }), null],
    ["a path of another kind is refused before the server is asked", async () => "/home/u/notes/plan.md", null,
      "Pick a PNG, JPG, WebP, GIF or SVG picture."],
    ["a refusal of the server shows its text", async () => "/etc/face.png",
      () => { throw new Error("path is outside the home folder"); }, "path is outside the home folder"],
    ["a failing picker", async () => { throw new Error("dialog failed"); }, null, "That picture could not be opened."],
  ])("%s", async (_, choose, source, error) => {
    picked.next = choose;
    const calls: [string, unknown][] = [];
    const call = vi.fn(async (route: string, args: unknown) => {
      calls.push([route, args]);
      return source!();
    });
    render(<IconPicker bot={SCOUT} seams={{ call, toast: vi.fn(), reloadBots: vi.fn() }} close={vi.fn()} />);
    fireEvent.click(screen.getByText("Upload a picture"));
    if (error) {
      expect(await screen.findByText(error)).toBeTruthy();
      expect(screen.getByTestId("crop-stage").querySelector("img")).toBeNull();
    } else {
      await waitFor(() => expect(screen.getByTestId("crop-stage").querySelector("img")?.getAttribute("src"))
        .toBe("data:image/png;base64,iVBORw0KGgo="));
      expect(screen.getByText("Use another picture")).toBeTruthy();
      expect(picked.args).toEqual(["Pictures", ["png", "jpg", "jpeg", "webp", "gif", "svg"]]);
      expect(calls).toEqual([["bots_icon_source", { path: "/home/u/Pictures/face.PNG" }]]);
    }
    if (!source) expect(calls).toEqual([]);
  });

  it("a picture dragged from the system shows the drop state and loads its first path; the page's own drop is left alone", async () => {
    const call = vi.fn(async () => ({ mime: "image/jpeg", data: "/9j/4AAQ" }));
    render(<IconPicker bot={SCOUT} seams={{ call, toast: vi.fn(), reloadBots: vi.fn() }} close={vi.fn()} />);
    await waitFor(() => expect(drops.send).not.toBeNull());
    const position = { x: 5, y: 5 };
    act(() => drops.send!({ type: "enter", paths: ["/home/u/a.jpg", "/home/u/b.png"], position }));
    expect(screen.getByText("Drop it here")).toBeTruthy();
    act(() => drops.send!({ type: "leave", paths: [], position }));
    expect(screen.getByText("Upload a picture")).toBeTruthy();
    act(() => drops.send!({ type: "drop", paths: ["/home/u/a.jpg", "/home/u/b.png"], position }));
    await waitFor(() => expect(screen.getByTestId("crop-stage").querySelector("img")?.getAttribute("src"))
      .toBe("data:image/jpeg;base64,/9j/4AAQ"));
    expect(call.mock.calls).toEqual([["bots_icon_source", { path: "/home/u/a.jpg" }]]);
    fireEvent.drop(screen.getByText("Use another picture"), { dataTransfer: { files: [new File(["x"], "c.png", { type: "image/png" })] } });
    expect(call).toHaveBeenCalledTimes(1);
  });
});
