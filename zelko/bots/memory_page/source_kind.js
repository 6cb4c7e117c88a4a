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

// A connector keeps what it read as notes in the memory folder, so their
// memories have file paths; they still come from that connector. Both Gmail
// setups are one source, and the dictation connector reads several apps,
// each item's key beginning with its app's id.
const CONNECTOR_KINDS = { gmail_forwarding: "gmail", gmail_imap: "gmail" };
const KEYED_BY_APP = new Set(["dictation"]);

export function connectorKind(connector, itemKey) {
  if (KEYED_BY_APP.has(connector)) return String(itemKey ?? "").split(" ")[0] || connector;
  return CONNECTOR_KINDS[connector] ?? connector;
}

// The memories' table with the connector item each memory was drawn from, if any.
export const MEMORIES_WITH_ITEM = `memories m LEFT JOIN (
  SELECT note_path, min(connector) AS connector, min(item_key) AS item_key FROM connector_items GROUP BY note_path
) i ON i.note_path = m.source_path`;
export const MEMORY_KIND_SQL = "memory_source_kind(m.source_path, i.connector, i.item_key)";

const registered = new WeakSet();

// The rule as an SQL function of the connection, so that pages filter and
// count by it in the query itself.
export function withSourceKind(db) {
  if (!registered.has(db)) {
    db.function("memory_source_kind", { deterministic: true },
      (sourcePath, connector, itemKey) => (connector == null ? sourceKind(sourcePath) : connectorKind(connector, itemKey)));
    registered.add(db);
  }
  return db;
}
