import { ICON_PACKS, packPicture, SLOTS } from "./botLooks";
import { packSvg } from "./packPictures";

describe("icon pack pictures", () => {
  const packs = ICON_PACKS.map((p) => p.id).filter((id) => id !== "default");

  it.each(packs)("the %s pack draws a well-formed, different picture for every slot", (pack) => {
    const pictures = SLOTS.map((_, index) => packSvg(pack, index)!);
    for (const svg of pictures) {
      const parsed = new DOMParser().parseFromString(svg, "image/svg+xml");
      expect(parsed.getElementsByTagName("parsererror").length).toBe(0);
      expect(parsed.documentElement.tagName).toBe("svg");
    }
    expect(new Set(pictures).size).toBe(SLOTS.length);
  });

  it("a slot's picture is a data address of its SVG; the default pack has none", () => {
    expect(packPicture("animal", "inbox")).toBe(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(packSvg("animal", 1)!)}`);
    expect(packSvg("default", 0)).toBeNull();
  });
});
