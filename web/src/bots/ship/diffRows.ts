// The rows of a diff table: hunks in order with a gap between them, each
// line numbered by the side it belongs to.
export type DiffLine = { t: "+" | "-" | " "; s: string };
export type Hunk = { old_start: number; new_start: number; lines: DiffLine[] };
export type DiffRow = { kind: "gap" } | { kind: "line"; t: DiffLine["t"]; n: number; s: string };

export function diffRows(hunks: Hunk[]): DiffRow[] {
  const rows: DiffRow[] = [];
  hunks.forEach((h, i) => {
    if (i > 0) rows.push({ kind: "gap" });
    let old = h.old_start;
    let now = h.new_start;
    for (const line of h.lines) {
      if (line.t === "+") rows.push({ kind: "line", t: "+", n: now++, s: line.s });
      else if (line.t === "-") rows.push({ kind: "line", t: "-", n: old++, s: line.s });
      else {
        rows.push({ kind: "line", t: " ", n: old, s: line.s });
        old += 1;
        now += 1;
      }
    }
  });
  return rows;
}
