import { NOTE_MIN_WIDTH, PANEL_MIN_WIDTH, paneLayout } from "./paneLayout";

describe("paneLayout", () => {
  it.each([
    // view, sidebar, panels, layout
    [1044, 237, 2, "inline"],
    [704, 237, 2, "overlay"],
    [704, 237, 1, "overlay"],
    [704, 26, 1, "inline"],
    [237 + 2 * PANEL_MIN_WIDTH + NOTE_MIN_WIDTH, 237, 2, "inline"],
    [237 + 2 * PANEL_MIN_WIDTH + NOTE_MIN_WIDTH - 1, 237, 2, "overlay"],
    [400, 237, 0, "inline"],
    [0, 237, 2, "inline"],
  ] as const)("a %i px row with a %i px sidebar and %i panels lays them %s", (view, sidebar, panels, layout) => {
    expect(paneLayout(view, sidebar, panels)).toBe(layout);
  });
});
