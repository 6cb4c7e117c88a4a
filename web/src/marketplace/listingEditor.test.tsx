import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { botsList, checkedAnswer } from "../testing/botRoutes";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { botsProgram, failing, flush, type Route, routeArgs } from "./marketTesting";
import { BUILT_IN_TERMS, type Sample } from "./listingChecks";
import {
  addCapability, buildPayload, extraFilePath, formFromListing, moveSample, newForm, readTerms, removeSample, sampleFileName,
} from "./listingForm";
import type { ListingMedia } from "./listingMedia";
import type { SkillSeams } from "./ListingSkillPanel";
import { readGraphic } from "./SampleUploader";

let routes: Record<string, Route> = {};
const answerer = botsProgram(() => routes);

const media: ListingMedia = {
  dataUrl: async (f) => `data:${(f as File).type};base64,${btoa((f as File).name)}`,
  textOf: (f) => f.text(),
  imageSize: async () => null,
  videoPoster: async () => null,
  previewOf: () => "blob:preview",
  release: () => {},
};
const png = (name: string, size = 10) => new File([new Uint8Array(size)], name, { type: "image/png" });
const sample = (id: string): Sample => ({ id, type: "image", file: png(`${id}.png`), preview: "", caption: id });

afterEach(() => resetPage());

describe("the listing form", () => {
  it("reads a stored listing back: instructions from their file, bot.json left out, defaults where it has none", () => {
    const form = formFromListing({
      id: "l1", name: "Invoice Chaser", priceCents: "a lot", needs: { ai: "Claude", connectors: ["Gmail", "Xero"], setup: [] },
      files: [{ path: "instructions.md", content: "Chase them." }, { path: "bot.json", content: "{}" }, { path: "files/t.md", content: "T" }],
    });
    expect(form.instructions).toBe("Chase them.");
    expect(form.extraFiles).toEqual([{ path: "files/t.md", content: "T" }]);
    expect(form.priceCents).toBe(2900);
    expect(form.needsConnectors).toBe("Gmail\nXero");
    expect(form.tools).toEqual([{ name: "Claude Code", required: true }]);
    expect(form.demo.map((t) => t.role)).toEqual(["user", "bot"]);
  });

  it("sends trimmed texts, only turns and tools that say something, and a video link only when acceptable", () => {
    const form = {
      ...newForm(), name: " Chaser ", demo: [{ role: "user" as const, text: " hi " }, { role: "bot" as const, text: "  " }],
      tools: [{ name: " Gmail ", required: false, note: "  " }, { name: " ", required: true }], needsSetup: "a\n\n b ",
      videoUrl: "https://example.com/clip",
    };
    const payload = buildPayload(form, { samples: null, cover: 0, thumbnail: null, icon: null }, false);
    expect(payload).toMatchObject({
      name: "Chaser", demo: [{ role: "user", text: "hi" }], tools: [{ name: "Gmail", required: false }],
      needs: { ai: "", connectors: [], setup: ["a", "b"] }, files: [],
    });
    for (const member of ["category", "id", "samples", "cover", "thumbnail", "icon", "videoUrl", "submit"]) expect(payload).not.toHaveProperty(member);
  });

  it.each([
    [{ name: ".env", size: 5 }, { error: ".env can't go in a bot. Hidden files are left out." }],
    [{ name: "my notes.md", size: 5 }, { path: "files/my-notes.md" }],
    [{ name: "???", size: 5 }, { path: "files/-" }],
    [{ name: "big.csv", size: 200 * 1024 + 1 }, { error: "big.csv is over 200 KB. Bots are plain text files." }],
  ])("an extra file %j goes to %j", (file, placed) => {
    expect(extraFilePath(file)).toEqual(placed);
  });

  it("keeps the cover on its sample when it moves, and falls back to the first when it is removed", () => {
    const list = ["a", "b", "c"].map(sample);
    const moved = moveSample(list, 0, 0, 2);
    expect(moved.samples.map((s) => s.id)).toEqual(["b", "c", "a"]);
    expect(moved.cover).toBe(2);
    expect(removeSample(moved.samples, moved.cover, 2).cover).toBe(0);
    expect(removeSample(list, 2, 0)).toMatchObject({ cover: 1 });
  });

  it.each([
    [[], "ab", []],
    [[], `  ${"x".repeat(130)}  `, ["x".repeat(120)]],
    [Array.from({ length: 8 }, (_, i) => `cap ${i}`), "a ninth one", Array.from({ length: 8 }, (_, i) => `cap ${i}`)],
  ])("adding a capability to %j typed %j gives %j", (list, typed, result) => {
    expect(addCapability(list, typed)).toEqual(result);
  });

  it.each([
    ["data:image/png;base64,AA", 1, "sample-1.png"],
    ["data:video/quicktime;base64,AA", 2, "sample-2.mov"],
    ["data:;base64,AA", 3, "sample-3.bin"],
  ])("a stored sample %s becomes %s", (data, n, name) => {
    expect(sampleFileName(data, n)).toBe(name);
  });

  it("takes the terms the marketplace gives and keeps its own for the rest", () => {
    expect(readTerms({ minSamples: 5, categories: ["Growth", 7], maxCents: "x" }))
      .toEqual({ ...BUILT_IN_TERMS, minSamples: 5, categories: ["Growth"] });
  });
});

describe("the thumbnail and icon", () => {
  const MIB = 1_048_576;
  const image = (type: string, size: number) => new File([new Uint8Array(size)], "g", { type });
  const sized = (width: number, height: number): ListingMedia => ({ ...media, imageSize: async () => ({ width, height }) });
  it.each([
    ["thumbnail", image("image/bmp", 10), sized(1600, 900), { error: "Use a PNG, JPG, WebP, GIF or AVIF image." }],
    ["thumbnail", image("image/png", 5 * MIB), sized(1600, 900), { error: "Thumbnail must be under 4 MB. This one is 5.0 MB." }],
    ["icon", image("image/png", 1.5 * MIB), sized(512, 512), { error: "Icon must be under 1 MB. This one is 1.5 MB." }],
    ["thumbnail", image("image/png", 10), sized(800, 500), { hint: "This one is 800 px wide. 1200 px or more stays sharp." }],
    ["icon", image("image/webp", 10), sized(300, 200), { hint: "This one is 300 x 200. A square icon looks best." }],
    ["icon", image("image/webp", 10), sized(257, 256), { hint: "" }],
  ] as const)("a %s %o gives %j", async (kind, file, seams, outcome) => {
    expect(await readGraphic(kind, file, seams)).toMatchObject(outcome);
  });
});

async function openEditor(id: string | null, extra: Record<string, unknown> = {}) {
  const { module, invoke } = await loadInShell(() => Promise.all([import("./ListingEditor"), import("../api")]), answerer);
  const [{ ListingEditor }, api] = module;
  const props = { toast: vi.fn(), back: vi.fn(), done: vi.fn(), open: vi.fn(async () => ({})), ...extra };
  render(<ListingEditor id={id} terms={BUILT_IN_TERMS} call={api.callBotsRoute} media={media} {...props} />);
  await flush();
  const sent = (route: string) => routeArgs(invoke, route);
  return { props, sent };
}

const complete = {
  id: "l9", name: "Invoice Chaser", tagline: "Gets you paid", description: "Follows up every unpaid invoice politely.",
  category: "Finance", priceCents: 1999, publisherName: "Ada", publisherWebsite: "https://ada.example",
  capabilities: ["Finds overdue invoices", "Drafts reminders"], demo: [{ role: "user", text: "Who owes me?" }, { role: "bot", text: "Three clients." }],
  files: [{ path: "instructions.md", content: "Chase politely." }, { path: "bot.json", content: "{}" }],
  samples: [1, 2, 3].map((n) => ({ type: "image", data: "data:image/png;base64,AAAA", caption: `Sample ${n}` })), cover: 1,
};

describe("the listing editor", { timeout: LOAD_TIMEOUT_MS }, () => {
  beforeEach(() => {
    routes = { bots_list: () => checkedAnswer("bots_list", botsList([])) };
  });

  it("refuses to save a new listing without a name", async () => {
    const { sent } = await openEditor(null);
    fireEvent.click(screen.getByRole("button", { name: "Next: samples" }));
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Give the bot a name first.");
    expect(screen.getByText("The basics")).toBeTruthy();
    expect(sent("bots_market_save")).toEqual([]);
  });

  it("sends the samples of a new listing on its first save, and leaves them out once nothing changed", async () => {
    routes.bots_market_save = () => ({ id: "l1", status: "draft" });
    const { props, sent } = await openEditor(null);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Invoice Chaser" } });
    fireEvent.click(screen.getByRole("button", { name: /Samples$/ }));
    fireEvent.change(screen.getByLabelText("Sample files"), { target: { files: [png("one.png")] } });
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    const [first, second] = sent("bots_market_save");
    expect(first).toMatchObject({ name: "Invoice Chaser", samples: [{ type: "image", data: "data:image/png;base64,b25lLnBuZw==", caption: "" }], cover: 0 });
    expect(first).not.toHaveProperty("id");
    expect(second).toMatchObject({ id: "l1" });
    expect(second).not.toHaveProperty("samples");
    expect(props.toast).toHaveBeenCalledWith("Draft saved");
    expect(screen.getByText("Saved")).toBeTruthy();
  });

  it("sends a video sample with the still made from it", async () => {
    routes.bots_market_save = () => ({ id: "l2" });
    const { sent } = await openEditor(null, { media: { ...media, videoPoster: async () => "data:image/webp;base64,STILL" } });
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Reel Maker" } });
    fireEvent.click(screen.getByRole("button", { name: /Samples$/ }));
    fireEvent.change(screen.getByLabelText("Sample files"), { target: { files: [new File(["v"], "clip.mp4", { type: "video/mp4" })] } });
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    expect(sent("bots_market_save")[0].samples).toEqual([
      { type: "video", data: "data:video/mp4;base64,Y2xpcC5tcDQ=", caption: "", poster: "data:image/webp;base64,STILL" },
    ]);
  });

  it("shows a failed save and lets the user press again", async () => {
    routes.bots_market_save = failing("The listing is over 30 MB.");
    const { props, sent } = await openEditor(null);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Chaser" } });
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("The listing is over 30 MB.");
    expect(props.toast).not.toHaveBeenCalled();
    expect((screen.getByLabelText("Name") as HTMLInputElement).value).toBe("Chaser");
    fireEvent.click(screen.getByRole("button", { name: "Save draft" }));
    await flush();
    expect(sent("bots_market_save")).toHaveLength(2);
  });

  it("shows why a listing could not be opened and keeps the defaults", async () => {
    routes.bots_market_listing = failing("Listing not found.");
    await openEditor("gone");
    expect(screen.getByRole("alert").textContent).toBe("Listing not found.");
    expect((screen.getByLabelText("Name") as HTMLInputElement).value).toBe("");
  });

  it("reopens a complete listing and submits it once the agreement is ticked", async () => {
    routes.bots_market_listing = () => complete;
    routes.bots_market_save = () => ({ id: "l9", status: "review" });
    const { props, sent } = await openEditor("l9");
    expect((screen.getByLabelText(/^instructions\.md/) as HTMLTextAreaElement).value).toBe("Chase politely.");
    fireEvent.click(screen.getByRole("button", { name: /What it does$/ }));
    expect(screen.queryByText("bot.json")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Review and submit$/ }));
    const submit = screen.getByRole("button", { name: "Submit for review" }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    fireEvent.click(screen.getByRole("checkbox"));
    expect(submit.disabled).toBe(false);
    fireEvent.click(submit);
    await flush();
    const [payload] = sent("bots_market_save");
    expect(payload).toMatchObject({ id: "l9", submit: true, priceCents: 1999, files: [{ path: "instructions.md", content: "Chase politely." }] });
    expect(payload).not.toHaveProperty("samples");
    expect(props.toast).toHaveBeenCalledWith("Sent for review");
    expect(props.done).toHaveBeenCalled();
  });

  it("turns a typed price into cents", async () => {
    await openEditor(null);
    fireEvent.click(screen.getByRole("button", { name: /Price$/ }));
    fireEvent.change(screen.getByLabelText("Price in dollars"), { target: { value: "$19.99" } });
    expect(screen.getByText("Not sure? $29 is a good start. You can change it any time.")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Price in dollars"), { target: { value: "2" } });
    expect(screen.getByText("Pick Free or a price from $5 to $299.")).toBeTruthy();
  });
});

describe("the listing skill", { timeout: LOAD_TIMEOUT_MS }, () => {
  beforeEach(() => {
    routes = { bots_list: () => checkedAnswer("bots_list", botsList([])) };
  });
  const seams = (over: Partial<SkillSeams>): SkillSeams => ({
    copy: async () => {}, chooseTarget: async () => "/home/ada/SKILL.md", write: async () => ({}), download: vi.fn(), desktop: true, ...over,
  });

  it.each([
    ["copied", "Copy prompt", {}, "Prompt copied. Paste it into Claude."],
    ["not copied", "Copy prompt", { copy: async () => Promise.reject(new Error("denied")) }, "Could not copy. Download the skill instead."],
    ["saved", "Download skill", {}, "Saved SKILL.md"],
    ["write failed and the page would not open", "Download skill", { write: async () => ({ ok: false, error: "os error 13" }) }, "Could not save the skill."],
  ])("%s", async (_case, button, over, toast) => {
    const open = vi.fn(async () => Promise.reject(new Error("no browser")));
    const { props } = await openEditor(null, { skill: seams(over), open });
    fireEvent.click(screen.getByRole("button", { name: button }));
    await flush();
    expect(props.toast).toHaveBeenCalledWith(toast);
  });

  it("asks the system save dialog for SKILL.md among Markdown files", async () => {
    const { module, invoke } = await loadInShell(() => import("./ListingSkillPanel"), async () => "/home/ada/SKILL.md");
    expect(await module.DESKTOP_SKILL_SEAMS.chooseTarget()).toBe("/home/ada/SKILL.md");
    expect(invoke).toHaveBeenCalledWith("host:dialog.save", { defaultPath: "SKILL.md", filters: [{ name: "Markdown", extensions: ["md"] }] });
  });

  it("does nothing when the save dialog is cancelled, and opens the skill page when writing fails", async () => {
    const write = vi.fn(async () => Promise.reject(new Error("disk full")));
    const { props } = await openEditor(null, { skill: seams({ chooseTarget: async () => null, write }) });
    fireEvent.click(screen.getByRole("button", { name: "Download skill" }));
    await flush();
    expect(write).not.toHaveBeenCalled();
    expect(props.toast).not.toHaveBeenCalled();
    cleanup();
    const again = await openEditor(null, { skill: seams({ write }) });
    fireEvent.click(screen.getByRole("button", { name: "Download skill" }));
    await flush();
    expect(again.props.open).toHaveBeenCalledWith(expect.stringMatching(/\/sell\/skill$/));
    expect(again.props.toast).not.toHaveBeenCalled();
  });
});
