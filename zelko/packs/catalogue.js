// The packs shipped with the program and the marketplace catalogue: data
// files beside this module, read once at start.
import fs from "node:fs";

function readJson(url) {
  return JSON.parse(fs.readFileSync(url, "utf8"));
}

const LIBRARY = new URL("./library/", import.meta.url);

export const LIBRARY_PACKS = fs
  .readdirSync(LIBRARY)
  .filter((name) => name.endsWith(".json"))
  .sort()
  .map((name) => readJson(new URL(name, LIBRARY)));

export const MARKETPLACE = readJson(new URL("./marketplace.json", import.meta.url));

export function libraryPack(id) {
  const pack = LIBRARY_PACKS.find((candidate) => candidate.id === id);
  if (!pack) throw new Error("Unknown pack.");
  return pack;
}
