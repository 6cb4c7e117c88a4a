// JSON files: a tree of the value, or the raw text when asked, when the file
// was cut or when it parses neither as JSON nor as JSON Lines.
import { useState } from "react";
import { CodeView } from "./CodeView";
import type { PreviewItem } from "./previewItems";
import { EmptyState, Loading, useItemText } from "./viewStates";

const JSON_LIMIT = 4 * 1024 * 1024;
const JSONL_LINES = 2000;
const SHOWN_CHILDREN = 500;

/** The text as one JSON value, else as JSON Lines; nothing when neither parses. */
export function parseJsonText(text: string): { value: unknown } | null {
  try {
    return { value: JSON.parse(text) };
  } catch {
    // Not one value: perhaps one value per line.
  }
  const lines = text.split(/\r?\n/).filter((l) => l.trim() !== "").slice(0, JSONL_LINES);
  if (lines.length === 0) return null;
  try {
    return { value: lines.map((l) => JSON.parse(l)) };
  } catch {
    return null;
  }
}

const typeClass = (v: unknown) => (v === null ? "null" : typeof v === "string" ? "string" : typeof v === "number" ? "number" : "boolean");

function Node({ name, value, depth }: { name?: string; value: unknown; depth: number }) {
  const [open, setOpen] = useState(depth < 2);
  const key = name === undefined ? null : <span className="pv-json-key">{name}</span>;
  if (value === null || typeof value !== "object") {
    return (
      <div className="pv-json-leaf">
        {key}{key && ": "}<span className={`pv-json-${typeClass(value)}`}>{JSON.stringify(value)}</span>
      </div>
    );
  }
  const array = Array.isArray(value);
  const entries: [string, unknown][] = array ? value.map((v, i) => [String(i), v]) : Object.entries(value);
  const n = entries.length;
  const count = array ? `${n} ${n === 1 ? "item" : "items"}` : `${n} ${n === 1 ? "key" : "keys"}`;
  return (
    <div className="pv-json-node">
      <button type="button" className={`pv-json-toggle${open ? " open" : ""}`} aria-expanded={open} onClick={() => setOpen(!open)}>
        <span className="pv-caret">▸</span>{key}{key && " "}{array ? "[" : "{"}
        {!open && <span className="pv-json-count"> {count} {array ? "]" : "}"}</span>}
      </button>
      {open && (
        <div className="pv-json-children">
          {entries.slice(0, SHOWN_CHILDREN).map(([k, v]) => <Node key={k} name={k} value={v} depth={depth + 1} />)}
          {n > SHOWN_CHILDREN && <div className="pv-json-more">{n - SHOWN_CHILDREN} more not shown</div>}
          <div>{array ? "]" : "}"}</div>
        </div>
      )}
    </div>
  );
}

export function JsonTree({ value }: { value: unknown }) {
  return <div className="pv-json"><Node value={value} depth={0} /></div>;
}

export function JsonView({ item, raw }: { item: PreviewItem; raw: boolean }) {
  const read = useItemText(item, JSON_LIMIT);
  if (read.state === "loading") return <Loading />;
  if (read.state === "error") return <EmptyState item={item} text={read.message} />;
  const parsed = read.truncated ? null : parseJsonText(read.text);
  if (raw || !parsed) {
    return (
      <div className="pv-text">
        {read.truncated && <p className="pv-note">Showing the first 4 MB.</p>}
        <CodeView code={read.text} lang="json" numbers />
      </div>
    );
  }
  return <JsonTree value={parsed.value} />;
}
