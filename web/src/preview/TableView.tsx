// Tables in the lightbox: CSV and TSV parsed here, workbooks through the
// server's office preview, drawn with at most 1000 rows and 60 columns.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { fileExtension } from "../ui";
import { chooseDelimiter, parseDelimited, TABLE_ROWS } from "./delimited";
import type { PreviewItem } from "./previewItems";
import { EmptyState, Loading, useItemText } from "./viewStates";

const TABLE_LIMIT = 2 * 1024 * 1024;
const MAX_COLUMNS = 60;
const WIDTH_ROWS = 200;
const SHEET_CUT_ROWS = 500;
const LONG_CELL = 40;

export function Table({ rows, cut }: { rows: string[][]; cut: boolean }) {
  if (rows.length === 0) return <p className="pv-note">This table is empty.</p>;
  const columns = Math.min(MAX_COLUMNS, Math.max(...rows.slice(0, WIDTH_ROWS).map((r) => r.length)));
  const cells = (row: string[]) => Array.from({ length: columns }, (_, i) => row[i] ?? "");
  const [head, ...body] = rows;
  return (
    <div className="pv-table-wrap">
      <table className="pv-table">
        <thead>
          <tr><th className="pv-rownum" />{cells(head).map((c, i) => <th key={i}>{c}</th>)}</tr>
        </thead>
        <tbody>
          {body.slice(0, TABLE_ROWS).map((row, r) => (
            <tr key={r}>
              <td className="pv-rownum">{r + 1}</td>
              {cells(row).map((c, i) => <td key={i} title={c.length > LONG_CELL ? c : undefined}>{c}</td>)}
            </tr>
          ))}
        </tbody>
      </table>
      {cut && (
        <p className="pv-note">{`Showing the first ${TABLE_ROWS.toLocaleString()} rows. Open the file to see the rest.`}</p>
      )}
    </div>
  );
}

function DelimitedView({ item }: { item: PreviewItem }) {
  const read = useItemText(item, TABLE_LIMIT);
  if (read.state === "loading") return <Loading />;
  if (read.state === "error") return <EmptyState item={item} text={read.message} />;
  const rows = parseDelimited(read.text, chooseDelimiter(read.text, fileExtension(item.name)));
  return <Table rows={rows} cut={read.truncated || rows.length > TABLE_ROWS} />;
}

type Sheet = { name: string; rows: string[][] };

function WorkbookView({ item }: { item: PreviewItem }) {
  const [sheets, setSheets] = useState<Sheet[] | null | "failed">(null);
  const [chosen, setChosen] = useState(0);
  useEffect(() => {
    let current = true;
    setSheets(null);
    callBotsRoute("bots_preview_office", { path: item.path }).then(
      (answer) => {
        const list = Array.isArray(answer?.sheets) ? (answer.sheets as Sheet[]) : [];
        if (current) setSheets(list.length > 0 ? list : "failed");
      },
      () => current && setSheets("failed"),
    );
    return () => {
      current = false;
    };
  }, [item.path]);
  if (sheets === null) return <Loading />;
  if (sheets === "failed") return <EmptyState item={item} text="This workbook can't be previewed here." />;
  const sheet = sheets[Math.min(chosen, sheets.length - 1)];
  const rows = Array.isArray(sheet?.rows) ? sheet.rows : [];
  return (
    <div className="pv-workbook">
      {sheets.length > 1 && (
        <div className="pv-tabs" role="tablist">
          {sheets.map((s, i) => (
            <button key={i} type="button" role="tab" aria-selected={i === chosen} className={i === chosen ? "on" : undefined}
              onClick={() => setChosen(i)}>{s.name}</button>
          ))}
        </div>
      )}
      <Table rows={rows} cut={rows.length >= SHEET_CUT_ROWS} />
    </div>
  );
}

export function TableView({ item }: { item: PreviewItem }) {
  return fileExtension(item.name) === "xlsx" ? <WorkbookView item={item} /> : <DelimitedView item={item} />;
}
