import { placeInside } from "./SidebarContextMenu";

describe("placeInside", () => {
  it.each([
    // pointer, menu size, window, where the menu goes
    [[100, 100], [160, 130], [900, 600], { left: 100, top: 100 }],
    [[100, 560], [160, 130], [900, 600], { left: 100, top: 430 }],
    [[850, 100], [160, 130], [900, 600], { left: 736, top: 100 }],
    [[850, 590], [160, 130], [900, 600], { left: 736, top: 460 }],
    [[10, 50], [160, 130], [900, 120], { left: 10, top: 4 }],
  ])("opened at %j, a %j menu in a %j window sits at %j", ([x, y], [w, h], [ww, wh], place) => {
    expect(placeInside(x, y, w, h, ww, wh)).toEqual(place);
  });
});
