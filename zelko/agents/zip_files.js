// Setup zips on disk: written with yazl, read whole with yauzl. A zip is
// refused outright when any entry could land outside its folder: a ".."
// step, an absolute name, a backslash, or a link.
import fs from "node:fs";
import path from "node:path";

export const MANIFEST = "manifest.json";
export const FILES_PREFIX = "files/";
const MAX_ENTRIES = 5000;
const MAX_BYTES = 100 * 1024 * 1024;
const S_IFMT = 0o170000;
const S_IFLNK = 0o120000;

// Why a name inside the zip is refused, or null.
export function unsafeEntryName(name) {
  if (name.includes("\\") || name.includes("\0")) return "a backslash or NUL in its name";
  if (name.startsWith("/") || /^[A-Za-z]:/.test(name)) return "an absolute name";
  const steps = name.replace(/\/$/, "").split("/");
  if (steps.some((step) => step === ".." || step === "." || step === "")) return "a '..', '.' or empty step";
  return null;
}

// Writes `entries` ([{ name, data }]) as a zip at `dest`, through a
// temporary file beside it.
export async function writeZip(dest, entries) {
  // The zip libraries are loaded with the first zip, not at every start.
  const { default: yazl } = await import("yazl");
  const zip = new yazl.ZipFile();
  for (const { name, data } of entries) zip.addBuffer(Buffer.from(data), name, { mtime: new Date(0), mode: 0o100644 });
  zip.end();
  const temp = path.join(path.dirname(dest), `.${path.basename(dest)}.${process.pid}.${Date.now()}.tmp`);
  return new Promise((resolve, reject) => {
    const out = fs.createWriteStream(temp, { flags: "wx" });
    const fail = (error) => {
      fs.rm(temp, { force: true }, () => reject(error));
    };
    out.on("error", fail);
    out.on("close", () => fs.rename(temp, dest, (error) => (error ? fail(error) : resolve())));
    zip.outputStream.on("error", fail).pipe(out);
  });
}

async function openZip(file) {
  const { default: yauzl } = await import("yauzl");
  return new Promise((resolve, reject) =>
    yauzl.open(file, { lazyEntries: true, strictFileNames: true, validateEntrySizes: true }, (error, zip) =>
      error ? reject(error) : resolve(zip)),
  );
}

function readEntry(zip, entry) {
  return new Promise((resolve, reject) =>
    zip.openReadStream(entry, (error, stream) => {
      if (error) return reject(error);
      const chunks = [];
      stream.on("data", (chunk) => chunks.push(chunk));
      stream.on("end", () => resolve(Buffer.concat(chunks)));
      stream.on("error", reject);
    }),
  );
}

// { manifest, files: Map(rel -> Buffer) }, or a thrown Error that names the
// first refused entry.
export async function readSetupZip(file) {
  let zip;
  try {
    zip = await openZip(file);
  } catch (error) {
    throw new Error(`That file cannot be read as a zip: ${error.message}`);
  }
  const files = new Map();
  let manifest = null;
  let total = 0;
  let count = 0;
  try {
    await new Promise((resolve, reject) => {
      zip.on("error", reject);
      zip.on("end", resolve);
      zip.on("entry", async (entry) => {
        try {
          const name = entry.fileName;
          const unsafe = unsafeEntryName(name);
          if (unsafe) throw new Error(`The zip was refused: entry ${JSON.stringify(name)} has ${unsafe}.`);
          if (((entry.externalFileAttributes >>> 16) & S_IFMT) === S_IFLNK)
            throw new Error(`The zip was refused: entry ${JSON.stringify(name)} is a link.`);
          count += 1;
          total += entry.uncompressedSize;
          if (count > MAX_ENTRIES || total > MAX_BYTES) throw new Error("The zip was refused: it is too large for a setup.");
          if (!name.endsWith("/")) {
            if (name === MANIFEST) manifest = JSON.parse((await readEntry(zip, entry)).toString("utf8"));
            else if (name.startsWith(FILES_PREFIX)) files.set(name.slice(FILES_PREFIX.length), await readEntry(zip, entry));
            else throw new Error(`The zip was refused: entry ${JSON.stringify(name)} is not part of a setup.`);
          }
          zip.readEntry();
        } catch (error) {
          reject(error);
        }
      });
      zip.readEntry();
    });
  } catch (error) {
    throw new Error(error.message.startsWith("The zip") ? error.message : `The zip was refused: ${error.message}`);
  } finally {
    zip.close();
  }
  if (manifest === null || typeof manifest !== "object") throw new Error("That zip is not a Tavro setup zip (it has no manifest).");
  return { manifest, files };
}
