import { configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { IconPicker } from "./IconPicker";

configure({ asyncUtilTimeout: LOAD_TIMEOUT_MS });

const SCOUT = { id: "scout", name: "Scout" };

// The bots wrapper throws the error text of an ok:false answer.
function seams(routes: Record<string, (args: any) => unknown> = {}) {
  const calls: [string, any][] = [];
  const call = vi.fn(async (route: string, args: any = {}) => {
    calls.push([route, args]);
    const answer = routes[route];
    return answer ? answer(args) : { bot: SCOUT };
  });
  return { calls, seams: { call, toast: vi.fn(), reloadBots: vi.fn() } };
}

const stagedPicture = () => waitFor(() => {
  const found = screen.getByTestId("crop-stage").querySelector("img");
  expect(found).toBeTruthy();
  return found!;
});

async function upload(width: number, height: number) {
  const file = new File(["<svg/>"], "face.svg", { type: "image/svg+xml" });
  fireEvent.change(screen.getByTestId("icon-file"), { target: { files: [file] } });
  const img = await stagedPicture();
  Object.defineProperty(img, "naturalWidth", { value: width });
  Object.defineProperty(img, "naturalHeight", { value: height });
  fireEvent.load(img);
  return img;
}

const dragBy = (dx: number, dy: number) => {
  const stage = screen.getByTestId("crop-stage");
  fireEvent.mouseDown(stage, { clientX: 100, clientY: 100 });
  fireEvent.mouseMove(stage, { clientX: 100 + dx, clientY: 100 + dy });
  fireEvent.mouseUp(stage);
};
const spot = (img: HTMLElement) => [img.style.left, img.style.top, img.style.width];

describe("icon picker crop", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("a square picture cannot be dragged at zoom 1, moves half a side at zoom 2, and is clamped again when zoomed out", async () => {
    const { calls, seams: s } = seams();
    const draw = vi.fn(async () => "UE5HREFUQQ==");
    render(<IconPicker bot={SCOUT} seams={s} close={vi.fn()} draw={draw} />);
    const img = await upload(400, 400);
    dragBy(300, 300);
    expect(spot(img)).toEqual(["0px", "0px", "168px"]);
    fireEvent.change(screen.getByLabelText("Zoom"), { target: { value: "2" } });
    dragBy(-1000, 1000);
    expect(spot(img)).toEqual(["-168px", "0px", "336px"]);
    fireEvent.change(screen.getByLabelText("Zoom"), { target: { value: "1.5" } });
    expect(spot(img)).toEqual(["-84px", "0px", "252px"]);
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(calls).toContainEqual(["bots_set_icon", { id: "scout", image: "UE5HREFUQQ==" }]));
    expect(draw).toHaveBeenCalledWith(expect.stringMatching(/^data:image\/svg\+xml;base64,/),
      { width: 400, height: 400, zoom: 1.5, offset: { x: -0.25, y: 0.25 } });
    expect(s.toast).toHaveBeenCalledWith("New icon for Scout");
  });

  it("refuses a file that is not a picture and a picture that cannot be decoded", async () => {
    render(<IconPicker bot={SCOUT} seams={seams().seams} close={vi.fn()} />);
    fireEvent.change(screen.getByTestId("icon-file"), { target: { files: [new File(["x"], "notes.txt", { type: "text/plain" })] } });
    expect(await screen.findByText("Pick a PNG, JPG, WebP, GIF or SVG picture.")).toBeTruthy();
    fireEvent.change(screen.getByTestId("icon-file"), { target: { files: [new File(["x"], "broken.png", { type: "image/png" })] } });
    fireEvent.error(await stagedPicture());
    expect(await screen.findByText("That picture could not be opened.")).toBeTruthy();
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("icon picker looks", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each<[string, any, (() => void) | null, Record<string, unknown>, string]>([
    ["an emoji with a tint", null, () => {
      fireEvent.click(screen.getByLabelText("Emoji 🦉"));
      fireEvent.click(screen.getByLabelText("Colour teal"));
    }, { id: "scout", icon: { emoji: "🦉", tint: "teal" } }, "New icon for Scout"],
    ["a mark without a tint", { emoji: "🦊", tint: "rose" }, () => {
      fireEvent.click(screen.getByLabelText("Mark lens"));
      fireEvent.click(screen.getByLabelText("No colour"));
    }, { id: "scout", icon: { cut: "lens" } }, "New icon for Scout"],
    ["a pack picture", null, () => {
      fireEvent.click(screen.getByRole("tab", { name: "Animals" }));
      fireEvent.click(screen.getByLabelText("inbox"));
    }, { id: "scout", icon: { pack: "animal", pic: "inbox" } }, "New icon for Scout"],
    ["the default mark", { cut: "ring", tint: "blue" }, () => fireEvent.click(screen.getByText("Reset to default")),
      { id: "scout" }, "Scout has its own mark again"],
  ])("saves %s", async (_, avatar, act, sent, toast) => {
    const { calls, seams: s } = seams();
    const close = vi.fn();
    render(<IconPicker bot={{ ...SCOUT, avatar }} seams={s} close={close} />);
    act?.();
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(close).toHaveBeenCalled());
    expect(calls).toEqual([["bots_set_icon", sent]]);
    expect(s.toast).toHaveBeenCalledWith(toast);
    expect(s.reloadBots).toHaveBeenCalled();
  });

  it("opens the tab of the current pack picture, and a kept upload closes without a call", async () => {
    const { calls, seams: s } = seams();
    const close = vi.fn();
    const { unmount } = render(<IconPicker bot={{ ...SCOUT, avatar: { pack: "veg", pic: "idea" } }} seams={s} close={close} />);
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("Vegetables");
    unmount();
    render(<IconPicker bot={{ ...SCOUT, avatar: { src: "/home/u/.tavro/bots/scout/icon.png" } }} seams={s} close={close} />);
    fireEvent.click(screen.getByText("Save"));
    expect(close).toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it("choosing a tint and then the default mark disables the tints and the reset", () => {
    render(<IconPicker bot={SCOUT} seams={seams().seams} close={vi.fn()} />);
    const teal = () => screen.getByLabelText("Colour teal") as HTMLButtonElement;
    const reset = () => screen.getByText("Reset to default") as HTMLButtonElement;
    expect([teal().disabled, reset().disabled]).toEqual([true, true]);
    fireEvent.click(screen.getByLabelText("Mark play"));
    fireEvent.click(teal());
    expect([teal().disabled, reset().disabled]).toEqual([false, false]);
    fireEvent.click(reset());
    expect([teal().disabled, reset().disabled, teal().title]).toEqual([true, true, "Pick a mark or an emoji first"]);
  });

  it.each([
    ["bot_not_found", "bot_not_found"],
    ["", "That did not save."],
  ])("a save failing with %j shows it inside and stays open", async (text, shown) => {
    const { seams: s } = seams({ bots_set_icon: () => { throw new Error(text); } });
    const close = vi.fn();
    render(<IconPicker bot={SCOUT} seams={s} close={close} />);
    fireEvent.click(screen.getByLabelText("Emoji 🐝"));
    fireEvent.click(screen.getByText("Save"));
    expect(await screen.findByText(shown)).toBeTruthy();
    expect(close).not.toHaveBeenCalled();
    expect(s.toast).not.toHaveBeenCalled();
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(false);
  });

  it("Escape closes it before any other handler hears the key", () => {
    const close = vi.fn();
    const other = vi.fn();
    window.addEventListener("keydown", other);
    render(<IconPicker bot={SCOUT} seams={seams().seams} close={close} />);
    fireEvent.keyDown(screen.getByText("Save"), { key: "Escape" });
    window.removeEventListener("keydown", other);
    expect(close).toHaveBeenCalledTimes(1);
    expect(other).not.toHaveBeenCalled();
  });
});
