// The files of a Drive folder on this computer, one real file of each kind
// (text, Markdown, PDF, Word, PowerPoint, Excel): listed with their types,
// read into notes whose memories the model draws, unchanged files left
// unopened, and a broken, an empty or a very large file passed over without
// stopping the rest; and what an earlier build read kept across the upgrade.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import ExcelJS from "exceljs";
import { MAX_DOCUMENT_BYTES } from "../../connectors/folder_file_text.js";
import { fingerprint } from "../../connectors/items.js";
import { migrations } from "../../connectors/migrations.js";
import { migrate } from "../../core/migrate.js";
import { createWorkerPool } from "../../core/worker_pool.js";
import { loopTurns } from "../../core/write_turns.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { makePdf } from "../notes/make_pdf.js";
import { docx, pptx } from "../office_files.js";
import { connectorContext, wordModel } from "./fakes.js";

// One word that only each readable file holds, so a memory tells which
// file's text the model was given.
const WORDS = { "Plan.md": "apricot", "List.txt": "birch", "Report.pdf": "cedar", "Letter.docx": "damson",
  "Talk.pptx": "elder", "Budget.xlsx": "fennel" };

async function driveFolder(folder) {
  fs.mkdirSync(path.join(folder, "Sub"), { recursive: true });
  const at = (name) => path.join(folder, name);
  fs.writeFileSync(at("Plan.md"), "# Plan\n\nWe plant apricot trees along the south wall.");
  fs.writeFileSync(at("Sub/List.txt"), "Order birch poles for the fence.");
  fs.writeFileSync(at("Report.pdf"), makePdf(["Harvest report", "The cedar hedge grew well this year."]));
  await docx(at("Letter.docx"), [["<w:t>Dear Ann,</w:t>"], ["<w:t>The damson jam is ready.</w:t>"]]);
  await pptx(at("Talk.pptx"), [[["Opening"]], [["Flowers"], ["We pick elder flowers in June."]]], [1, 2]);
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("Seeds");
  sheet.addRow(["Item", "Cost"]);
  sheet.addRow(["fennel | bronze", 4.5]);
  await book.xlsx.writeFile(at("Budget.xlsx"));
  fs.writeFileSync(at("Broken.docx"), "not a zip at all");
  fs.writeFileSync(at("Scanned.pdf"), makePdf([""]));
  fs.writeFileSync(at("Huge.pdf"), "");
  fs.truncateSync(at("Huge.pdf"), MAX_DOCUMENT_BYTES + 1);
  fs.writeFileSync(at("Old.doc"), "a format not read");
  fs.writeFileSync(at("photo.jpg"), "not text");
}

for (const where of ["in place", "in a worker thread"]) {
  test(`every kind of Drive folder file becomes a note with its memories; files that cannot be read are counted (${where})`, async (t) => {
    const { call, context, db, home, logged } = connectorContext(t);
    const jobs = [];
    if (where !== "in place") {
      const pool = createWorkerPool({ dataDir: context.dataDir, progress: context.progress, turns: loopTurns(db), size: 1 });
      t.after(() => pool.close());
      context.workers = { run: (module, route, params) => (jobs.push(route), pool.run(module, route, params)) };
    }
    const model = await wordModel(t, context.dataDir, Object.values(WORDS));
    const folder = path.join(home, "Work Drive");
    await driveFolder(folder);

    assert.deepEqual(await call("gdrive_connect", { folder, mode: "manual" }), { ok: true });
    const list = await call("gdrive_list_files", { query: null, page: 1, fresh: true });
    assert.deepEqual(Object.fromEntries(list.files.map((file) => [file.name, file.type])), {
      "Plan.md": "text", "List.txt": "text", "Report.pdf": "pdf", "Letter.docx": "docx", "Talk.pptx": "pptx",
      "Budget.xlsx": "xlsx", "Broken.docx": "docx", "Scanned.pdf": "pdf", "Huge.pdf": "pdf",
    });

    await call("gdrive_set_mode", { mode: "auto" });
    const read = await call("gdrive_sync_now");
    assert.deepEqual([read.ok, read.read, read.aiReady], [true, 6, true], JSON.stringify(read));
    const status = await call("gdrive_status");
    assert.deepEqual([status.fileCount, status.processedCount, status.lastScan], [9, 6, { tooLarge: 1, unreadable: 2 }]);
    // Every file is opened off the request loop: hashed first, and its text
    // drawn unless it is too large.
    const runs = (route) => jobs.filter((run) => run === route).length;
    if (where !== "in place") assert.deepEqual([jobs.length, runs("folder_file_hash"), runs("folder_file_text")], [17, 9, 8]);

    const notes = db.prepare("SELECT item_key, note_path FROM connector_items").all();
    const noteOf = (name) => fs.readFileSync(notes.find((row) => row.item_key.endsWith(`${path.sep}${name}`)).note_path, "utf8");
    assert.match(noteOf("Report.pdf"), /# Report\n\nHarvest report\n\nThe cedar hedge grew well this year\.\n$/);
    assert.match(noteOf("Letter.docx"), /Dear Ann,\n\nThe damson jam is ready\.\n$/);
    assert.match(noteOf("Talk.pptx"), /Opening\n\nFlowers\nWe pick elder flowers in June\.\n$/);
    assert.match(noteOf("Budget.xlsx"), /## Seeds\n\n\| Item \| Cost \|\n\| --- \| --- \|\n\| fennel \\\| bronze \| 4\.5 \|\n$/);
    const memories = db.prepare("SELECT text, source_path FROM memories WHERE status = 'active'").all();
    for (const [name, word] of Object.entries(WORDS)) {
      const note = notes.find((row) => row.item_key.endsWith(`${path.sep}${name}`)).note_path;
      assert.deepEqual(memories.filter((m) => m.source_path === note).map((m) => m.text), [`The note speaks of ${word}.`], name);
    }
    const unreadLines = () => logged.filter((line) => line.startsWith("gdrive: "));
    assert.deepEqual(unreadLines().sort(), ["gdrive: Broken.docx could not be read: The file is not a readable office file.",
      "gdrive: Scanned.pdf could not be read: The file holds no text: it may be scanned or empty."]);

    // Nothing changed: no file is opened again, and the broken files are not logged again.
    const asked = model.requests.length;
    const again = await call("gdrive_sync_now");
    assert.deepEqual([again.read, again.unchanged], [0, 6]);
    assert.equal(model.requests.length, asked);
    if (where !== "in place") assert.equal(jobs.length, 17);
    assert.equal(unreadLines().length, 2);
    assert.deepEqual((await call("gdrive_status")).lastScan, { tooLarge: 1, unreadable: 2 });

    // A mended file is read at the next read.
    await docx(path.join(folder, "Broken.docx"), [["<w:t>The damson trees need pruning.</w:t>"]]);
    assert.equal((await call("gdrive_sync_now")).read, 1);
    assert.deepEqual((await call("gdrive_status")).lastScan, { tooLarge: 1, unreadable: 1 });
  });
}

// The connectors' tables as the build of schema `version` left them.
function previousSchema(db, version) {
  for (const table of db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'connector\\_%' ESCAPE '\\'").pluck().all())
    db.exec(`DROP TABLE ${table}`);
  db.prepare("DELETE FROM schema_migrations WHERE module = 'connectors'").run();
  migrate(db, { connectors: { migrations: migrations.slice(0, version) } });
}

test("an upgrade keeps every item read before; a folder file read before it is not drawn from again, and a copy of it is known", async (t) => {
  for (let version = 1; version < migrations.length; version += 1) {
    const { call, db, home } = connectorContext(t);
    previousSchema(db, version);
    const folder = path.join(home, "Work Drive");
    fs.mkdirSync(path.join(folder, "Sub"), { recursive: true });
    const file = path.join(folder, "Plan.md");
    fs.writeFileSync(file, "We plant apricot trees along the south wall.");
    const note = path.join(home, "Plan note.md");
    fs.writeFileSync(note, "# Plan\n\nWe plant apricot trees along the south wall.\n");
    const item = ["gdrive", `file ${file}`, note, fingerprint("Plan\nWe plant apricot trees along the south wall."), 5, 1];
    // Each later schema adds a column that the earlier build left empty.
    const columns = db.prepare("SELECT count(*) FROM pragma_table_info('connector_items')").pluck().get();
    const row = [...item, ...Array(columns - item.length).fill(null)];
    db.prepare(`INSERT INTO connector_items VALUES (${row.map(() => "?").join(", ")})`).run(...row);

    assert.deepEqual(migrate(db, SUBSYSTEMS).map((step) => step.version),
      migrations.slice(version).map((step) => step.version), `from ${version}`);
    const kept = Object.values(db.prepare("SELECT * FROM connector_items").get());
    assert.deepEqual(kept, [...row, ...Array(kept.length - row.length).fill(null)], `from ${version}`);
    await call("gdrive_connect", { folder, mode: "manual" });
    await call("gdrive_set_mode", { mode: "auto" });
    const read = await call("gdrive_sync_now");
    assert.deepEqual([read.read, read.unchanged], [0, 1], `from ${version}`);
    assert.equal(fs.readFileSync(note, "utf8"), "# Plan\n\nWe plant apricot trees along the south wall.\n", "its note is left as it was");
    assert.match(db.prepare("SELECT file_stamp FROM connector_items").pluck().get(), /^\d+:[\d.]+:[\d.]+$/);

    fs.copyFileSync(file, path.join(folder, "Sub", "Plan copy.md"));
    const again = await call("gdrive_sync_now");
    assert.deepEqual([again.read, (await call("gdrive_status")).duplicateCount], [0, 1], `from ${version}`);
  }
});
