import {
  type ConversionOutcome, convertBatch, convertOnePdf, NOT_READY_TEXT, outcomeJob, rewordConversionFailure,
} from "./pdfConversion";

describe("rewordConversionFailure", () => {
  it.each([
    ["Zelko is not running", NOT_READY_TEXT],
    ["The Tavro Brain is starting", NOT_READY_TEXT],
    ["brain is offline", NOT_READY_TEXT],
    ["the local helper crashed", NOT_READY_TEXT],
    ["PDF conversion is not available.", NOT_READY_TEXT],
    ["File TOO LARGE (40 MB)", "This PDF is too large to convert."],
    ["It took too long", "This PDF took too long to convert."],
    ["request timeout after 120s", "This PDF took too long to convert."],
    ["looks scanned", "Could not read this PDF. It may be scanned or protected."],
    ["password protected", "Could not read this PDF. It may be scanned or protected."],
    ["Could not read page 3", "Could not read this PDF. It may be scanned or protected."],
    ["no readable text found", "Could not read this PDF. It may be scanned or protected."],
    ["  disk full  ", "disk full"],
    ["   ", "PDF conversion failed."],
    [new Error("timeout"), "This PDF took too long to convert."],
    [{ error: "too large" }, "This PDF is too large to convert."],
    [{ message: "odd failure" }, "odd failure"],
  ])("%o is shown as %o", (failure, shown) => {
    expect(rewordConversionFailure(failure)).toBe(shown);
  });
});

describe("convertOnePdf", () => {
  it.each<[string, unknown, ConversionOutcome]>([
    ["/n/a.pdf", { target: "/n/out/a.md" }, { ok: true, target: "/n/out/a.md", skipped: false }],
    ["/n/a.pdf", { ok: true, skipped: true, target: "/n/a.md" }, { ok: true, target: "/n/a.md", skipped: true }],
    ["/n/report.PDF", { ok: true }, { ok: true, target: "/n/report.md", skipped: false }],
    ["/n/a.pdf", null, { ok: true, target: "/n/a.md", skipped: false }],
    ["/n/a.pdf", { error: "too large" }, { ok: false, text: "This PDF is too large to convert." }],
    ["/n/a.pdf", { unavailable: true }, { ok: false, text: NOT_READY_TEXT }],
    ["/n/a.pdf", { available: false }, { ok: false, text: NOT_READY_TEXT }],
  ])("%s answered %o", async (path, answer, outcome) => {
    expect(await convertOnePdf(path, async () => answer)).toEqual(outcome);
  });

  it("turns a missing path and a rejected call into failures", async () => {
    const convert = vi.fn(async () => Promise.reject("disk on fire"));
    expect(await convertOnePdf(undefined, convert)).toEqual({ ok: false, text: "Missing PDF path." });
    expect(convert).not.toHaveBeenCalled();
    expect(await convertOnePdf("/n/a.pdf", convert)).toEqual({ ok: false, text: "disk on fire" });
  });

  it("titles a skipped conversion as already converted, opening its note", () => {
    const job = outcomeJob({ path: "/n/a.pdf" }, { ok: true, target: "/n/a.md", skipped: true });
    expect(job).toMatchObject({ phase: "done", title: "Already converted", detail: "a.md", target: "/n/a.md", action: "Open" });
  });
});

const ok = (target: string, skipped = false): ConversionOutcome => ({ ok: true, target, skipped });
const bad = (text: string): ConversionOutcome => ({ ok: false, text });
const pdfs = (n: number) => Array.from({ length: n }, (_, i) => ({ path: `/n/p${i + 1}.pdf`, name: `p${i + 1}.pdf` }));

describe("convertBatch", () => {
  it("stops at a conversion that cannot run, leaving the rest untouched", async () => {
    const step = vi.fn(async (pdf: { path?: string }) => (pdf.path === "/n/p2.pdf" ? bad(NOT_READY_TEXT) : ok("/n/p1.md")));
    const shown: string[] = [];
    const final = await convertBatch(pdfs(3), step, (job) => shown.push(job.detail));
    expect(step).toHaveBeenCalledTimes(2);
    expect(final).toEqual({ phase: "error", title: "PDF conversion stopped", detail: NOT_READY_TEXT });
    expect(shown).toEqual(["Starting 1 of 3", "1 of 3: p1.pdf", "2 of 3: p2.pdf"]);
  });

  it.each<[string, ConversionOutcome[], object]>([
    ["one", [ok("/n/p1.md")],
      { phase: "done", title: "PDF converted", detail: "Converted 1 PDF.", target: "/n/p1.md", action: "Open" }],
    ["three, one skipped", [ok("/n/p1.md"), ok("/n/p2.md", true), ok("/n/p3.md")],
      { phase: "done", title: "PDFs converted", detail: "Converted 3 PDFs.", target: "/n/p3.md", action: "Open latest" }],
    ["three, one failed", [ok("/n/p1.md"), bad("This PDF is too large to convert."), ok("/n/p3.md")],
      { phase: "error", title: "PDF conversion finished", detail: "Converted 2 of 3. 1 failed.", target: "/n/p3.md",
        action: "Open latest" }],
    ["two, one failed", [bad("broken"), ok("/n/p2.md")],
      { phase: "error", title: "PDF conversion finished", detail: "Converted 1 of 2. 1 failed.", target: "/n/p2.md",
        action: "Open" }],
  ])("ends a batch of %s with its summary", async (_, outcomes, card) => {
    const queue = [...outcomes];
    const final = await convertBatch(pdfs(outcomes.length), async () => queue.shift()!, () => {});
    expect(final).toEqual(card);
  });

  it("shows the share already done while converting", async () => {
    const progress: (number | undefined)[] = [];
    await convertBatch(pdfs(3), async () => ok("/n/x.md"), (job) => progress.push(job.progress));
    expect(progress).toEqual([0, 0, 33, 67]);
  });
});
