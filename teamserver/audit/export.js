// The audit log as a file: CSV (one row per entry, detail as JSON text) or
// JSON (the entries as the list route gives them). A CSV cell that begins
// like a spreadsheet formula is prefixed with an apostrophe, so opening the
// file never runs what an entry's text holds.
const COLUMNS = ["id", "ts", "time", "action", "category", "severity", "result", "actorType", "actorName", "targetType", "targetLabel", "source", "detail"];

function cell(value) {
  let text = value === null || value === undefined ? "" : typeof value === "object" ? JSON.stringify(value) : String(value);
  if (/^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

export function exportFile(entries, format, now) {
  const stamp = new Date(now).toISOString().slice(0, 10);
  if (format === "json")
    return { content: `${JSON.stringify(entries, null, 2)}\n`, mime: "application/json", filename: `tavro-audit-${stamp}.json` };
  const lines = [COLUMNS.join(",")];
  for (const entry of entries)
    lines.push(COLUMNS.map((column) => cell(column === "time" ? new Date(entry.ts).toISOString() : entry[column])).join(","));
  return { content: `${lines.join("\r\n")}\r\n`, mime: "text/csv", filename: `tavro-audit-${stamp}.csv` };
}
