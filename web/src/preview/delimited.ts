// Tables from CSV and TSV text: the delimiter a file uses and its rows, read
// in one pass that stops once more rows are complete than a table shows.

export const TABLE_ROWS = 1000;

export function parseDelimited(text: string, delimiter: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  let started = false;
  const endField = () => {
    row.push(field);
    field = "";
    started = false;
  };
  const endRow = () => {
    endField();
    rows.push(row);
    row = [];
  };
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c !== '"') field += c;
      else if (text[i + 1] === '"') {
        field += '"';
        i++;
      } else quoted = false;
      continue;
    }
    if (c === '"' && !started) {
      quoted = true;
      started = true;
    } else if (c === delimiter) {
      endField();
    } else if (c === "\n" || c === "\r") {
      if (c === "\r" && text[i + 1] === "\n") i++;
      endRow();
      if (rows.length > TABLE_ROWS) break;
    } else {
      field += c;
      started = true;
    }
  }
  if (rows.length <= TABLE_ROWS && (started || field !== "" || row.length > 0)) endRow();
  return rows.filter((r) => r.some((cell) => cell !== ""));
}

/** A tab for .tsv; else ";" when the first line has more ";" parts than "," parts. */
export function chooseDelimiter(text: string, extension: string): string {
  if (extension === "tsv") return "\t";
  const first = text.split(/\r?\n|\r/, 1)[0] ?? "";
  return first.split(";").length > first.split(",").length ? ";" : ",";
}
