import { describe, expect, it } from "vitest";
import { clampOffset, placement } from "./iconCrop";

describe("icon crop", () => {
  it.each([
    ["a square at zoom 1 cannot move", 100, 100, 1, { x: 0.3, y: -0.3 }, { x: 0, y: 0 }],
    ["a square at zoom 2 moves at most half a side each way", 100, 100, 2, { x: 5, y: -5 }, { x: 0.5, y: -0.5 }],
    ["an offset within the overhang is kept", 100, 100, 2, { x: 0.2, y: -0.1 }, { x: 0.2, y: -0.1 }],
    ["a wide picture at zoom 1 moves only sideways", 300, 100, 1, { x: 4, y: 4 }, { x: 1, y: 0 }],
    ["a tall picture at zoom 1.5", 100, 200, 1.5, { x: -1, y: -2 }, { x: -0.25, y: -1 }],
  ])("%s", (_, width, height, zoom, offset, expected) => {
    expect(clampOffset({ width, height, zoom, offset })).toEqual(expected);
  });

  it("draws the moved picture flush with the square's edge at the limit", () => {
    expect(placement({ width: 100, height: 100, zoom: 2, offset: { x: 0.5, y: -0.5 } }, 256))
      .toEqual({ left: 0, top: -256, width: 512, height: 512 });
  });
});
