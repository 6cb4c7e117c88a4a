import { dropStep, overRail } from "./DropOverlay";
import { barPlace, citableSelection } from "./SelectionBar";

function timeline() {
  const root = document.createElement("section");
  root.innerHTML = `<div data-cite-mid="7"><p>first <b>reply</b></p></div><div data-cite-mid="8"><p>second reply</p></div>`;
  const outside = document.createElement("div");
  outside.innerHTML = `<div data-cite-mid="9">not in the timeline</div>`;
  return { root, outside, text: (sel: string, host: ParentNode = root) => host.querySelector(sel)!.firstChild! };
}

const selection = (anchor: Node, focus: Node, text: string, rect = { top: 300, left: 100, width: 80, height: 16 }) => ({
  isCollapsed: false, rangeCount: 1, anchorNode: anchor, focusNode: focus, toString: () => text,
  getRangeAt: () => ({ getBoundingClientRect: () => rect }),
}) as unknown as Selection;

describe("what the selection bar takes", () => {
  const t = timeline();
  it.each([
    ["both ends in one message", selection(t.text("[data-cite-mid='7'] p"), t.text("b"), " first reply "), { text: "first reply", mid: "7" }],
    ["across two messages", selection(t.text("[data-cite-mid='7'] p"), t.text("[data-cite-mid='8'] p"), "first reply second"), null],
    ["a message outside the timeline", selection(t.text("div", t.outside), t.text("div", t.outside), "not in"), null],
    ["only blanks", selection(t.text("b"), t.text("b"), "   "), null],
    ["no visible box", selection(t.text("b"), t.text("b"), "reply", { top: 0, left: 0, width: 0, height: 0 }), null],
  ])("%s", (_, sel, found) => {
    const got = citableSelection(sel, t.root);
    expect(got && { text: got.text, mid: got.mid }).toEqual(found);
  });

  it.each([
    ["over the middle, 42 px above", { top: 300, left: 400, width: 100, height: 16 }, { top: 258, left: 450 }],
    ["not above 8 px from the top", { top: 20, left: 400, width: 100, height: 16 }, { top: 8, left: 450 }],
    ["its centre 90 px from the left edge", { top: 300, left: 0, width: 40, height: 16 }, { top: 258, left: 90 }],
    ["and from the right edge", { top: 300, left: 980, width: 40, height: 16 }, { top: 258, left: 934 }],
  ])("the bar sits %s", (_, box, place) => expect(barPlace(box, 1024)).toEqual(place));
});

describe("dropping files", () => {
  const rail = { left: 0, right: 72, top: 0, bottom: 800 } as DOMRect;
  it.each([
    ["over the rail in both readings", { x: 40, y: 100 }, 1, true],
    ["inside in both readings at a scale of 2", { x: 60, y: 100 }, 2, true],
    ["inside once divided by the scale, as a high-density screen reports it", { x: 120, y: 100 }, 2, true],
    ["beside the rail", { x: 300, y: 100 }, 1, false],
  ])("%s", (_, point, ratio, over) => expect(overRail(point, rail, ratio)).toBe(over));

  const at = (type: "enter" | "over" | "leave" | "drop", paths: string[]) => ({ type, paths, position: { x: 0, y: 0 } });
  it.each([
    ["files entering outside the rail", at("enter", ["/home/ana/plan.md"]), true, { over: true, attach: [] }],
    ["files over the rail", at("over", ["/home/ana/plan.md"]), false, { over: false, attach: [] }],
    ["a drag that carries no paths", at("over", []), true, { over: false, attach: [] }],
    ["leaving", at("leave", []), true, { over: false, attach: [] }],
    ["a drop outside the rail", at("drop", ["/a.pdf", "/b.png"]), true, { over: false, attach: ["/a.pdf", "/b.png"] }],
    ["a drop on the rail or under a dialog", at("drop", ["/a.pdf"]), false, { over: false, attach: [] }],
    ["a drop of eleven files", at("drop", Array.from({ length: 11 }, (_, i) => `/f${i}.png`)), true,
      { over: false, attach: Array.from({ length: 10 }, (_, i) => `/f${i}.png`) }],
  ])("%s", (_, event, outside, step) => expect(dropStep(event, outside)).toEqual(step));
});

describe("the drop overlay", () => {
  it("shows while files from the system hover the window and attaches them on the drop", async () => {
    const { act, render, screen } = await import("@testing-library/react");
    const { createElement } = await import("react");
    const { DropOverlay } = await import("./DropOverlay");
    let send: (e: ReturnType<typeof at>) => void = () => {};
    const at = (type: "enter" | "over" | "leave" | "drop", paths: string[]) => ({ type, paths, position: { x: 500, y: 300 } });
    const listen = async (handler: typeof send) => {
      send = handler;
      return () => {};
    };
    const onPaths = vi.fn();
    render(createElement(DropOverlay, { enabled: true, onPaths, listenDrops: listen as never }));
    await act(async () => {});
    act(() => send(at("enter", ["/home/ana/plan.md"])));
    expect(screen.getByText("Drop to attach")).toBeTruthy();
    act(() => send(at("drop", ["/home/ana/plan.md"])));
    expect(screen.queryByText("Drop to attach")).toBeNull();
    expect(onPaths).toHaveBeenCalledWith(["/home/ana/plan.md"]);
  });
});
