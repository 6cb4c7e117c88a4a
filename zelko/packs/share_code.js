// Import codes that carry their pack: the pack's JSON, compressed and written
// in URL-safe letters behind a version mark, so that a code made on one
// machine opens the same pack on any other without a service in between.
import zlib from "node:zlib";

const MARK = "tp1-";
const MAX_CODE = 200_000;

export function packCode(pack) {
  return MARK + zlib.deflateRawSync(Buffer.from(JSON.stringify(pack), "utf8")).toString("base64url");
}

function isItem(item) {
  return item !== null && typeof item === "object" && typeof item.type === "string" && typeof item.name === "string";
}

// The pack a code carries, or null for a code that is not one of ours.
export function packOfCode(code) {
  if (typeof code !== "string" || !code.startsWith(MARK) || code.length > MAX_CODE) return null;
  const body = code.slice(MARK.length);
  if (!/^[A-Za-z0-9_-]+$/.test(body)) return null;
  let pack;
  try {
    pack = JSON.parse(zlib.inflateRawSync(Buffer.from(body, "base64url"), { maxOutputLength: 8 * MAX_CODE }).toString("utf8"));
  } catch {
    return null;
  }
  if (pack === null || typeof pack !== "object" || typeof pack.name !== "string" || !Array.isArray(pack.items)) return null;
  if (!pack.items.every(isItem)) return null;
  return pack;
}

export function itemCounts(items) {
  const counts = {};
  for (const item of items) counts[item.type] = (counts[item.type] ?? 0) + 1;
  return counts;
}
