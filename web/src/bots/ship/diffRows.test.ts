import { diffRows } from "./diffRows";

it("numbers added lines by the new file, removed and unchanged lines by the old, with a gap between hunks", () => {
  const rows = diffRows([
    { old_start: 4, new_start: 4, lines: [{ t: " ", s: "a" }, { t: "-", s: "b" }, { t: "-", s: "c" }, { t: "+", s: "B" }, { t: " ", s: "d" }] },
    { old_start: 20, new_start: 19, lines: [{ t: "+", s: "" }, { t: " ", s: "e" }] },
  ]);
  expect(rows.map((r) => (r.kind === "gap" ? "gap" : `${r.t}${r.n}`))).toEqual([" 4", "-5", "-6", "+5", " 7", "gap", "+19", " 20"]);
});
