import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedRoutes, noteTarget } from "../../notes/pdf_convert.js";
import { makePdf } from "./make_pdf.js";
import { scratchFolder } from "../scratch.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

function setup(t) {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  return { home, context: { home, dataDir } };
}

test("a PDF becomes a note beside it whose text is the PDF's text", async (t) => {
  const { home, context } = setup(t);
  const pdf = path.join(home, "Report.PDF");
  fs.writeFileSync(pdf, makePdf(["Quarterly results (draft)", "Revenue grew by 12 percent"]));

  const answer = await routes.convert_pdf({ path: pdf }, context);
  assert.deepEqual(answer, { target: path.join(home, "Report.md"), skipped: false, pages: 2 });
  assert.equal(
    fs.readFileSync(answer.target, "utf8"),
    "# Report\n\n*Converted from Report.PDF.*\n\nQuarterly results (draft)\n\nRevenue grew by 12 percent\n",
  );

  fs.writeFileSync(answer.target, "my own edits");
  assert.deepEqual(await routes.convert_pdf({ path: pdf }, context), { target: answer.target, skipped: true });
  assert.equal(fs.readFileSync(answer.target, "utf8"), "my own edits");
});

test("conversion refuses paths outside home, files that are no PDF and PDFs without text", async (t) => {
  const { home, context } = setup(t);
  await assert.rejects(routes.convert_pdf({ path: "/etc/passwd.pdf" }, context), /outside your home folder/);
  await assert.rejects(routes.convert_pdf({ path: `${home}/../x.pdf` }, context), /outside your home folder/);
  fs.writeFileSync(path.join(home, "fake.pdf"), "not a pdf at all");
  await assert.rejects(routes.convert_pdf({ path: path.join(home, "fake.pdf") }, context), /Could not read/);
  fs.writeFileSync(path.join(home, "blank.pdf"), makePdf([""]));
  await assert.rejects(routes.convert_pdf({ path: path.join(home, "blank.pdf") }, context), /no readable text/);
  assert.equal(fs.existsSync(path.join(home, "blank.md")), false);
  fs.writeFileSync(path.join(home, "notes.txt"), "x");
  await assert.rejects(routes.convert_pdf({ path: path.join(home, "notes.txt") }, context), /not a PDF/);
});

test("the list names every PDF below the folder and whether it has its note", (t) => {
  const { home, context } = setup(t);
  fs.mkdirSync(path.join(home, "docs/old"), { recursive: true });
  fs.mkdirSync(path.join(home, "docs/.hidden"), { recursive: true });
  fs.writeFileSync(path.join(home, "docs/a.pdf"), makePdf(["a"]));
  fs.writeFileSync(path.join(home, "docs/a.md"), "# a");
  fs.writeFileSync(path.join(home, "docs/old/b.Pdf"), makePdf(["b"]));
  fs.writeFileSync(path.join(home, "docs/.hidden/c.pdf"), makePdf(["c"]));
  const { pdfs } = routes.convert_list({ dir: path.join(home, "docs") }, context);
  assert.deepEqual(
    pdfs.sort((x, y) => x.name.localeCompare(y.name)),
    [
      { path: path.join(home, "docs/a.pdf"), name: "a.pdf", converted: true },
      { path: path.join(home, "docs/old/b.Pdf"), name: "b.Pdf", converted: false },
    ],
  );
  assert.throws(() => routes.convert_list({ dir: "/tmp" }, context), /outside your home folder/);
  assert.equal(noteTarget("/h/x.PDF"), "/h/x.md");
  assert.deepEqual(routes.convert_status(), { available: true, tools: ["unpdf"] });
});
