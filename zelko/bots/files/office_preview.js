// The text the preview shows of office files: the sheets of a workbook
// (xlsx), the paragraphs of a document (docx) and one text per slide of a
// presentation (pptx). The file must lie inside the folders the bots may
// read; its size, what it unpacks to and every list it yields are bounded,
// and it is read in a worker thread, off the request loop.
import fs from "node:fs";
import path from "node:path";
import { Readable } from "node:stream";
import ExcelJS from "exceljs";
import { DomUtils, parseDocument } from "htmlparser2";
import mammoth from "mammoth";
import yauzl from "yauzl";
import { checkPathAllowed } from "../../notes/path_scope.js";

export const OFFICE_LIMITS = {
  fileBytes: 20 * 1024 * 1024,
  unpackedBytes: 200 * 1024 * 1024,
  entries: 10_000,
  sheets: 50,
  rows: 500,
  columns: 100,
  paragraphs: 5000,
  slides: 1000,
};
export const NOT_OFFICE_TEXT = "Only .xlsx, .docx and .pptx files have an office preview.";
export const TOO_LARGE_TEXT = "That file is too large to preview.";
const UNREADABLE_TEXT = "That file could not be read as an office file.";

// The parts of the zip that `wanted` names, as buffers. Every entry is
// unpacked and counted against the bounds, so a zip whose entries hold
// more than they say is refused before an office reader sees it.
function zipParts(bytes, wanted) {
  return new Promise((resolve, reject) => {
    yauzl.fromBuffer(bytes, { lazyEntries: true, validateEntrySizes: true }, (error, zip) => {
      if (error) return reject(error);
      const parts = new Map();
      let count = 0;
      let unpacked = 0;
      const fail = (failure) => {
        zip.close();
        reject(failure);
      };
      zip.on("error", fail);
      zip.on("end", () => resolve(parts));
      zip.on("entry", (entry) => {
        count += 1;
        unpacked += entry.uncompressedSize;
        if (count > OFFICE_LIMITS.entries || unpacked > OFFICE_LIMITS.unpackedBytes) return fail(new Error(TOO_LARGE_TEXT));
        if (entry.fileName.endsWith("/")) return zip.readEntry();
        zip.openReadStream(entry, (failure, stream) => {
          if (failure) return fail(failure);
          const keep = wanted(entry.fileName);
          const chunks = [];
          stream.on("data", (chunk) => keep && chunks.push(chunk));
          stream.on("error", fail);
          stream.on("end", () => {
            if (keep) parts.set(entry.fileName, Buffer.concat(chunks));
            zip.readEntry();
          });
        });
      });
      zip.readEntry();
    });
  });
}

function cellText(cell) {
  const value = cell.value;
  if (value instanceof Date) return value.toISOString().replace(/T00:00:00\.000Z$/, "").replace(/\.000Z$/, "Z");
  return cell.text ?? "";
}

function rowCells(row) {
  const cells = [];
  for (let c = 1; c <= Math.min(row.cellCount, OFFICE_LIMITS.columns); c += 1) cells.push(cellText(row.getCell(c)));
  return cells;
}

// Read as a stream, so that a long sheet is never held whole: rows past the
// bound are passed over, and a sheet's missing rows read as empty ones.
async function workbook(bytes) {
  await zipParts(bytes, () => false);
  const reader = new ExcelJS.stream.xlsx.WorkbookReader(Readable.from([bytes]), {
    sharedStrings: "cache",
    styles: "cache",
    hyperlinks: "ignore",
    worksheets: "emit",
    entries: "emit",
  });
  const sheets = [];
  for await (const sheet of reader) {
    const rows = [];
    for await (const row of sheet) {
      if (row.number > OFFICE_LIMITS.rows) break;
      while (rows.length < row.number - 1) rows.push([]);
      rows.push(rowCells(row));
    }
    if (sheets.length < OFFICE_LIMITS.sheets) sheets.push({ name: sheet.name, rows });
  }
  return { sheets };
}

async function wordDocument(bytes) {
  await zipParts(bytes, () => false);
  const { value } = await mammoth.extractRawText({ buffer: bytes });
  const paragraphs = value
    .split("\n\n")
    .map((paragraph) => paragraph.trim())
    .filter(Boolean);
  return { type: "doc", paragraphs: paragraphs.slice(0, OFFICE_LIMITS.paragraphs) };
}

// Elements by their name without the namespace prefix.
const localName = (element) => element.name.slice(element.name.indexOf(":") + 1);
const elementsNamed = (name, node) => DomUtils.findAll((element) => localName(element) === name, [node]);
const xml = (buffer) => parseDocument(buffer.toString("utf8"), { xmlMode: true });
const SLIDE = /^ppt\/slides\/slide(\d+)\.xml$/;

// The slides in the order the presentation lists them; by their numbers
// when it lists none.
function slideOrder(parts) {
  const presentation = parts.get("ppt/presentation.xml");
  const links = parts.get("ppt/_rels/presentation.xml.rels");
  const numbered = [...parts.keys()]
    .filter((name) => SLIDE.test(name))
    .sort((a, b) => Number(SLIDE.exec(a)[1]) - Number(SLIDE.exec(b)[1]));
  if (!presentation || !links) return numbered;
  const targets = new Map(
    elementsNamed("Relationship", xml(links)).map((link) => [
      link.attribs.Id,
      path.posix.normalize(link.attribs.Target?.startsWith("/") ? link.attribs.Target.slice(1) : `ppt/${link.attribs.Target}`),
    ]),
  );
  const listed = elementsNamed("sldId", xml(presentation))
    .map((slide) => targets.get(slide.attribs["r:id"]))
    .filter((name) => parts.has(name));
  return listed.length > 0 ? listed : numbered;
}

function slideText(buffer) {
  return elementsNamed("p", xml(buffer))
    .map((paragraph) => elementsNamed("t", paragraph).map((run) => DomUtils.textContent(run)).join("").trim())
    .filter(Boolean)
    .join("\n");
}

async function presentation(bytes) {
  const parts = await zipParts(
    bytes,
    (name) => SLIDE.test(name) || name === "ppt/presentation.xml" || name === "ppt/_rels/presentation.xml.rels",
  );
  const slides = slideOrder(parts).slice(0, OFFICE_LIMITS.slides).map((name) => slideText(parts.get(name)));
  return { type: "slides", slides };
}

const READERS = { ".xlsx": workbook, ".docx": wordDocument, ".pptx": presentation };
const UNOPENED_TEXT = "That file could not be opened.";

// The file's bytes, read through one descriptor whose real path is checked
// again, so a link put in its place after the check cannot lead elsewhere.
function fileBytes(file, dataDir) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch {
    throw new Error(UNOPENED_TEXT);
  }
  try {
    checkPathAllowed(fs.readlinkSync(`/proc/self/fd/${fd}`), { dataDir });
    const stat = fs.fstatSync(fd);
    if (!stat.isFile()) throw new Error(UNOPENED_TEXT);
    if (stat.size > OFFICE_LIMITS.fileBytes) throw new Error(TOO_LARGE_TEXT);
    return fs.readFileSync(fd);
  } finally {
    fs.closeSync(fd);
  }
}

export const routes = {
  bots_preview_office: async (params, { dataDir }) => {
    const file = checkPathAllowed(params?.path, { dataDir });
    const read = READERS[path.extname(file).toLowerCase()];
    if (!read) throw new Error(NOT_OFFICE_TEXT);
    const bytes = fileBytes(file, dataDir);
    try {
      return await read(bytes);
    } catch (error) {
      throw error.message === TOO_LARGE_TEXT ? error : new Error(UNREADABLE_TEXT);
    }
  },
};
