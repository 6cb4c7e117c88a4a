// The source kind of a memory's source path, by the rule the page reads too.
import fs from "node:fs";

const RULE = JSON.parse(fs.readFileSync(new URL("./source_kinds.json", import.meta.url), "utf8"));
const FILE_PATTERNS = RULE.filePatterns.map((pattern) => new RegExp(pattern));
const KEY_PATTERN = new RegExp(RULE.keyPattern);

export function sourceKind(sourcePath) {
  const text = typeof sourcePath === "string" ? sourcePath : "";
  if (text === "") return RULE.emptyKind;
  if (FILE_PATTERNS.some((pattern) => pattern.test(text))) return RULE.fileKind;
  const key = KEY_PATTERN.exec(text);
  return key ? key[1].toLowerCase() : RULE.otherKind;
}

const registered = new WeakSet();

// The rule as an SQL function of the connection, so that pages filter and
// count by it in the query itself.
export function withSourceKind(db) {
  if (!registered.has(db)) {
    db.function("memory_source_kind", { deterministic: true }, (value) => sourceKind(value));
    registered.add(db);
  }
  return db;
}
