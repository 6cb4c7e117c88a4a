// A find-a-thing field: lists up to eight entities matching the typed text,
// a moment after the typing stops, and hands the picked one to its caller.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import { list, type Row } from "./entityModel";

const PICKER_WAIT_MS = 180;

export function EntityPicker({ placeholder, excludeKey, onPick }: {
  placeholder?: string; excludeKey?: string; onPick: (row: Row) => void;
}) {
  const [text, setText] = useState("");
  const [rows, setRows] = useState<Row[]>([]);
  const asked = useRef(0);

  useEffect(() => {
    const q = text.trim();
    const ask = ++asked.current;
    if (q === "") {
      setRows([]);
      return;
    }
    const timer = setTimeout(async () => {
      let found: Row[] = [];
      try {
        found = list<Row>((await api.listEntities(q, null, "active", 8, 0, false))?.entities);
      } catch {
        found = [];
      }
      if (ask === asked.current) setRows(found);
    }, PICKER_WAIT_MS);
    return () => clearTimeout(timer);
  }, [text]);
  useEffect(() => () => void (asked.current += 1), []);

  const shown = rows.filter((r) => !excludeKey || r.canonicalKey !== excludeKey);
  return (
    <div className="eb-picker">
      <input value={text} placeholder={placeholder || "Find a thing..."} aria-label={placeholder || "Find a thing..."}
        onChange={(e) => setText(e.target.value)} />
      {shown.length > 0 && (
        <div className="eb-picks">
          {shown.map((r) => (
            <button key={`${r.canonicalKey}:${r.id}`} type="button" className="btn-link"
              onClick={() => { asked.current += 1; setText(""); setRows([]); onPick(r); }}>
              {r.displayName} · {r.type}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
