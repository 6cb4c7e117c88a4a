import { addSamples, BUILT_IN_TERMS, type ListingFields, type Sample, stepChecks } from "./listingChecks";
import {
  formatMoney, isAcceptableVideoUrl, openMarketAddress, priceFromText, relativeDate, safeWebAddress,
} from "./marketRules";

describe("money", () => {
  it.each([
    [0, undefined, "Free"],
    [2900, undefined, "$29"],
    [1999, undefined, "$19.99"],
    [1990, undefined, "$19.90"],
    [2900, "EUR", "€29"],
    [2900, "not a currency", "$29"],
  ])("%s cents in %s read %s", (cents, currency, shown) => {
    expect(formatMoney(cents, currency, "en-US")).toBe(shown);
  });
});

describe("relative dates", () => {
  const now = Date.UTC(2026, 4, 20, 12);
  it.each([
    [now + 3_600_000, "today"],
    [now - 5 * 3_600_000, "today"],
    [now - 30 * 3_600_000, "yesterday"],
    [now - 29 * 86_400_000, "29 days ago"],
    [Date.UTC(2026, 2, 3, 12), "3 March"],
  ])("%s reads %s", (stamp, shown) => {
    expect(relativeDate(stamp, now, "en-GB")).toBe(shown);
  });
});

describe("addresses from catalogue and listing data", () => {
  it.each([
    ["https://example.com/bot", "https://example.com/bot"],
    ["http://example.com", "http://example.com/"],
    ["javascript:alert(1)", null],
    ["file:///etc/passwd", null],
    ["data:text/html,<b>x</b>", null],
    ["example.com", null],
    ["", null],
    [42, null],
  ])("%j opens as %j", (address, opened) => {
    expect(safeWebAddress(address)).toBe(opened);
  });

  it("hands only web addresses to the opener", async () => {
    const open = vi.fn(async () => ({}));
    expect(await openMarketAddress("javascript:alert(1)", open)).toBe(false);
    expect(await openMarketAddress("file:///home/ada/.ssh/id_rsa", open)).toBe(false);
    expect(open).not.toHaveBeenCalled();
    expect(await openMarketAddress(" https://vimeo.com/1 ", open)).toBe(true);
    expect(open).toHaveBeenCalledWith("https://vimeo.com/1");
  });
});

describe("isAcceptableVideoUrl", () => {
  it.each([
    ["", true],
    ["https://www.youtube.com/watch?v=abc", true],
    ["youtu.be/abc", true],
    ["https://www.youtube-nocookie.com/embed/abc", true],
    ["https://www.loom.com/share/abc123", true],
    ["https://vimeo.com/12345", true],
    ["https://acme.wistia.com/medias/xyz", true],
    ["https://wi.st/xyz", true],
    ["https://youtube.com/", false],
    ["https://loom.com", false],
    ["https://notyoutube.com/watch?v=abc", false],
    ["https://example.com/video.mp4", false],
    ["https://youtube.com.evil.example/watch", false],
    ["javascript:alert(1)", false],
    ["ftp://vimeo.com/12345", false],
    ["http://[::1", false],
  ])("%j is %s", (address, ok) => {
    expect(isAcceptableVideoUrl(address)).toBe(ok);
  });
});

describe("the price field", () => {
  it.each([
    ["19.99", 2900, "19.99", 1999],
    ["$29", 0, "29", 2900],
    ["abc", 2900, "", 0],
    ["1.2.3", 2900, "1.2.3", 2900],
    ["0.005", 2900, "0.005", 1],
  ])("%j (before %s cents) keeps %j and gives %s cents", (typed, previous, text, cents) => {
    expect(priceFromText(typed, previous)).toEqual({ text, cents });
  });
});

describe("the step checks", () => {
  const ready: ListingFields = {
    name: "Invoice Chaser", tagline: "Gets you paid", description: "Chases unpaid invoices politely every week.",
    category: "Finance", publisherName: "Ada", publisherWebsite: "https://ada.example", publisherLinkedin: "",
    instructions: "Chase invoices.", capabilities: ["Drafts reminders", "Tracks replies"],
    demo: [{ role: "user", text: "Who owes me?" }, { role: "bot", text: "Two clients." }],
    priceCents: 2900, tools: [{ name: "Claude Code", required: true }], videoUrl: "",
  };
  const captioned = [{ caption: "Week one" }, { caption: "Reminder" }, { caption: "Summary" }];
  const all = { basics: true, samples: true, demo: true, does: true, price: true };
  it.each<[string, Partial<ListingFields>, { caption: string }[], Partial<typeof all>]>([
    ["a ready listing", {}, captioned, {}],
    ["a one-letter name", { name: " A " }, captioned, { basics: false }],
    ["a LinkedIn page instead of a website", { publisherWebsite: "", publisherLinkedin: "https://linkedin.com/in/ada" }, captioned, {}],
    ["no publisher address", { publisherWebsite: " " }, captioned, { basics: false }],
    ["blank instructions", { instructions: "  " }, captioned, { basics: false }],
    ["two samples", {}, captioned.slice(0, 2), { samples: false }],
    ["a one-letter caption", {}, [...captioned.slice(0, 2), { caption: " x " }], { samples: false }],
    ["a video address on another site", { videoUrl: "https://example.com/v" }, captioned, { samples: false }],
    ["two bot turns", { demo: [{ role: "bot", text: "a" }, { role: "bot", text: "b" }] }, captioned, { demo: false }],
    ["an empty user turn", { demo: [{ role: "user", text: " " }, { role: "bot", text: "b" }] }, captioned, { demo: false }],
    ["one capability", { capabilities: ["Drafts reminders"] }, captioned, { does: false }],
    ["no category", { category: "" }, captioned, { does: false }],
    ["only a nameless tool", { tools: [{ name: " ", required: true }] }, captioned, { does: false }],
    ["free", { priceCents: 0 }, captioned, {}],
    ["$4.99", { priceCents: 499 }, captioned, { price: false }],
    ["$299", { priceCents: 29900 }, captioned, {}],
    ["$300", { priceCents: 30000 }, captioned, { price: false }],
  ])("%s", (_label, change, samples, failing) => {
    expect(stepChecks({ ...ready, ...change }, samples, BUILT_IN_TERMS)).toEqual({ ...all, ...failing });
  });
});

describe("the sample limits", () => {
  const MIB = 1_048_576;
  const file = (name: string, type: string, size: number) => {
    const f = new File(["x"], name, { type });
    Object.defineProperty(f, "size", { value: size });
    return f;
  };
  const add = (existing: Sample[], files: File[]) => {
    let n = existing.length;
    return addSamples(existing, files, () => `s${++n}`, (f) => `blob:${f.name}`);
  };

  it("adds 12 of 14 images and says 12 samples are the most", () => {
    const images = Array.from({ length: 14 }, (_, i) => file(`shot-${i + 1}.png`, "image/png", MIB));
    const { samples, message } = add([], images);
    expect(samples.map((s) => s.file.name)).toEqual(images.slice(0, 12).map((f) => f.name));
    expect(samples[11]).toMatchObject({ id: "s12", type: "image", caption: "", preview: "blob:shot-12.png" });
    expect(message).toBe("12 samples at most.");
  });

  it.each([
    ["big.png", "image/png", 5 * MIB, "big.png is 5.0 MB. Images must be under 4.0 MB."],
    ["long.mp4", "video/mp4", 13 * MIB, "long.mp4 is 13 MB. Videos must be under 12 MB."],
    ["notes.pdf", "application/pdf", MIB, "notes.pdf is not an image or an MP4/WebM video."],
  ])("refuses %s and goes on with the next file", (name, type, size, message) => {
    const result = add([], [file(name, type, size), file("ok.webp", "image/webp", MIB)]);
    expect(result.message).toBe(message);
    expect(result.samples.map((s) => s.file.name)).toEqual(["ok.webp"]);
  });

  it("stops at the total of 30 MB and shows only the batch's first message", () => {
    const videos = [1, 2, 3].map((i) => file(`clip-${i}.webm`, "video/webm", 11 * MIB));
    const result = add([], [file("x.txt", "text/plain", 10), ...videos, file("late.png", "image/png", MIB)]);
    expect(result.samples.map((s) => s.file.name)).toEqual(["clip-1.webm", "clip-2.webm"]);
    expect(result.message).toBe("x.txt is not an image or an MP4/WebM video.");
    expect(add([], videos).message).toBe("Samples must add up to under 30 MB.");
  });
});
