import { act, render } from "@testing-library/react";
import { useRef } from "react";
import { describe, expect, it, vi } from "vitest";
import { type DragDropEvent, dropInside } from "../../api/dragDrop";
import { railDropStep, useRailFolderDrop } from "./railDrop";

const at = (type: DragDropEvent["type"], paths: string[], x = 10, y = 10): DragDropEvent => ({ type, paths, position: { x, y } });

describe("folder drops on the rail", () => {
  it.each<[string, DragDropEvent, boolean, { dropping: boolean; folder: string | null }]>([
    ["one folder over the rail", at("over", ["/code/app"]), true, { dropping: true, folder: null }],
    ["a drag whose paths are not known yet", at("enter", []), true, { dropping: true, folder: null }],
    ["two folders over the rail", at("over", ["/a", "/b"]), true, { dropping: false, folder: null }],
    ["one folder elsewhere", at("over", ["/a"]), false, { dropping: false, folder: null }],
    ["one folder dropped inside", at("drop", ["/code/app"]), true, { dropping: false, folder: "/code/app" }],
    ["two folders dropped inside", at("drop", ["/a", "/b"]), true, { dropping: false, folder: null }],
    ["one folder dropped outside", at("drop", ["/a"]), false, { dropping: false, folder: null }],
    ["the drag leaves", at("leave", []), true, { dropping: false, folder: null }],
  ])("%s", (_, event, inside, step) => expect(railDropStep(event, inside)).toEqual(step));

  it("takes the position as reported or with the pixel ratio taken out", () => {
    const rail = { left: 0, top: 0, right: 264, bottom: 800 };
    expect(dropInside(rail, { x: 400, y: 300 }, 2)).toBe(true); // 200 CSS pixels in
    expect(dropInside(rail, { x: 200, y: 300 }, 1)).toBe(true);
    expect(dropInside(rail, { x: 600, y: 300 }, 2)).toBe(false);
    expect(dropInside(rail, { x: 100, y: -5 }, 1)).toBe(false);
  });

  function Rail({ blocked, onFolder, listen }: { blocked: boolean; onFolder: (p: string) => void; listen: never }) {
    const ref = useRef<HTMLElement>(null);
    const dropping = useRailFolderDrop(ref, blocked, onFolder, listen);
    return <nav ref={ref} className={dropping ? "dropping" : ""} data-testid="rail" />;
  }

  it("marks the rail while a folder is over it, makes one bot per drop and none while the icon picker is open", async () => {
    let send: (e: DragDropEvent) => void = () => {};
    const stop = vi.fn();
    const listen = vi.fn(async (handler: (e: DragDropEvent) => void) => {
      send = handler;
      return stop;
    });
    const onFolder = vi.fn();
    const view = render(<Rail blocked={false} onFolder={onFolder} listen={listen as never} />);
    const rail = view.getByTestId("rail");
    rail.getBoundingClientRect = () => ({ left: 0, top: 0, right: 264, bottom: 800 }) as DOMRect;
    await act(async () => {});
    act(() => send(at("over", ["/code/app"])));
    expect(rail.className).toBe("dropping");
    act(() => send(at("drop", ["/code/app"])));
    expect(rail.className).toBe("");
    expect(onFolder).toHaveBeenCalledWith("/code/app");

    view.rerender(<Rail blocked onFolder={onFolder} listen={listen as never} />);
    act(() => send(at("over", ["/code/other"])));
    expect(rail.className).toBe("");
    act(() => send(at("drop", ["/code/other"])));
    expect(onFolder).toHaveBeenCalledTimes(1);
    expect(listen).toHaveBeenCalledTimes(1);
    view.unmount();
    expect(stop).toHaveBeenCalled();
  });
});
