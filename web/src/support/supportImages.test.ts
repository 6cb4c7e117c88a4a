import { EMAIL_TEST, acceptImages, platformValue } from "./supportImages";

const file = (name: string, type: string, size = 10) => {
  const made = new File(["x"], name, { type });
  Object.defineProperty(made, "size", { value: size });
  return made;
};
const png = (name = "shot.png", size = 10) => file(name, "image/png", size);
const names = (files: File[]) => files.map((f) => f.name);

describe("adding screenshots", () => {
  it.each([
    ["one of exactly 5,242,880 bytes", [png("edge.png", 5_242_880)], 0, ["edge.png"], null],
    ["one byte more", [png("big.png", 5_242_881)], 0, [], "big.png is over 5 MB."],
    ["an unnamed large one", [png("", 5_242_881)], 0, [], "That image is over 5 MB."],
    ["four valid images", [png("1.png"), png("2.png"), png("3.png"), png("4.png")], 0, ["1.png", "2.png", "3.png"],
      "You can attach up to 3 images."],
    ["a GIF and a PNG", [file("a.gif", "image/gif"), png("b.png")], 0, ["b.png"], "Only PNG, JPG or WebP images can be attached."],
    ["JPEG and WebP beside two attached", [file("c.jpg", "image/jpeg"), file("d.webp", "image/webp")], 2, ["c.jpg"],
      "You can attach up to 3 images."],
    ["a refusal followed by a good file keeps the last notice", [png("big.png", 6e6), file("a.gif", "image/gif"), png("ok.png")], 0,
      ["ok.png"], "Only PNG, JPG or WebP images can be attached."],
  ])("%s", (_case, files, attached, accepted, notice) => {
    const result = acceptImages(files, attached);
    expect(names(result.accepted)).toEqual(accepted);
    expect(result.notice).toBe(notice);
  });
});

describe("the platform and the e-mail test", () => {
  it.each([
    [{ platform: "MacIntel", userAgent: "" }, "macos"],
    [{ platform: "", userAgent: "Mozilla/5.0 (Windows NT 10.0)" }, "windows"],
    [{ platform: "Linux x86_64", userAgent: "X11", userAgentData: { platform: "Linux" } }, "other"],
  ])("%o is %s", (nav, value) => {
    expect(platformValue(nav as unknown as Navigator)).toBe(value);
  });

  it.each([
    ["ada@example.org", true], [" ada@example.org ".trim(), true], ["ada@example.o", false], ["ada@@example.org", false],
    ["a da@example.org", false], ["ada@example", false],
  ])("%s passes: %s", (address, passes) => {
    expect(EMAIL_TEST.test(address)).toBe(passes);
  });
});
