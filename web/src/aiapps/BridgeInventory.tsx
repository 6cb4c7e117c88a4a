// The bridge screen's technical inventory: where the setup is kept, the
// findings, and every scanned item with its filters and search.
import { useState } from "react";
import { itemMatches, relativeTime, type SetupItem, sortedCounts, valueLabel } from "./bridgeModel";
import { PathActions } from "../ui/PathActions";

type Finding = {
  key?: string; kind?: string; severity?: string; summary?: string; detail?: string;
  artifacts?: { syncClass?: string; name?: string; path?: string }[];
};
export type InventoryDetail = {
  artifacts?: { total?: number; broken?: number; byType?: Record<string, number>; bySyncClass?: Record<string, number> };
  artifactList?: SetupItem[]; findings?: Finding[]; storage?: Record<string, string>;
};

const list = <T,>(value: T[] | undefined): T[] => (Array.isArray(value) ? value : []);
const severityTone = (severity?: string) => (severity === "error" ? "bad" : severity === "warn" ? "warn" : "muted");

function FindingCard({ finding, onOpen }: { finding: Finding; onOpen?: (path: string) => void }) {
  const [open, setOpen] = useState(false);
  const tone = severityTone(finding.severity);
  return (
    <div className={`card bridge-finding tone-${tone}`}>
      <button type="button" className="btn btn-link" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span className={`kind ${tone}`}>{finding.kind || "finding"}</span> {finding.summary}
      </button>
      {open && (
        <div className="small">
          {finding.detail && <p className="muted">{finding.detail}</p>}
          {list(finding.artifacts).slice(0, 8).map((item, i) => (
            <div key={i} className="row">
              <span className={`chip ${valueLabel(item.syncClass)[1]}`}>{valueLabel(item.syncClass)[0]}</span>
              <strong>{item.name}</strong> <span className="mono">{item.path}</span>
              <PathActions path={item.path} onOpen={onOpen} />
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

function ItemCard({ item, now, onOpen }: { item: SetupItem; now: number; onOpen?: (path: string) => void }) {
  const [sync, tone] = valueLabel(item.syncClass);
  return (
    <div className="card bridge-item">
      <strong>{item.name}</strong>
      <div className="row">
        <span className="chip">{valueLabel(item.type)[0]}</span>
        {item.scope && <span className="chip">{item.scope}</span>}
        {item.syncClass && <span className={`chip ${tone}`}>{sync}</span>}
        {list(item.broken).length > 0 && <span className="chip bad">broken</span>}
      </div>
      {item.description && <p className="small">{item.description}</p>}
      {item.syncNote && <p className="muted small">{item.syncNote}</p>}
      <div className="muted small">
        {typeof item.mtime === "number" && <span>edited {relativeTime(item.mtime, now)} </span>}
        {typeof item.tokensEst === "number" && <span>~{item.tokensEst.toLocaleString()} tokens</span>}
      </div>
      <div className="row small"><span className="mono">{item.path}</span><PathActions path={item.path} onOpen={onOpen} /></div>
    </div>
  );
}

function FilterRow({ all, counts, value, choose }: {
  all: string; counts: [string, number][]; value: string; choose: (v: string) => void;
}) {
  return (
    <div className="row">
      <button type="button" className="btn" aria-pressed={value === "all"} onClick={() => choose("all")}>{all}</button>
      {counts.map(([key, n]) => (
        <button key={key} type="button" className="btn" aria-pressed={value === key} onClick={() => choose(key)}>
          {valueLabel(key)[0]} {n}
        </button>
      ))}
    </div>
  );
}

export function BridgeInventory({ inventory, onOpen }: { inventory: InventoryDetail; onOpen?: (path: string) => void }) {
  const [type, setType] = useState("all");
  const [sync, setSync] = useState("all");
  const [search, setSearch] = useState("");
  const items = list(inventory.artifactList).filter((item) => itemMatches(item, type, sync, search));
  const storage = inventory.storage && typeof inventory.storage === "object" ? Object.entries(inventory.storage) : [];
  const now = Date.now();
  return (
    <div className="bridge-inventory">
      <div className="card">
        <strong>Storage map</strong>
        {storage.map(([label, path]) => <div key={label} className="small mono">{label}: {path}</div>)}
      </div>
      <div className="section-label">Findings by Tavro</div>
      {list(inventory.findings).slice(0, 12).map((finding, i) => <FindingCard key={finding.key ?? i} finding={finding} onOpen={onOpen} />)}
      <FilterRow all="All types" counts={sortedCounts(inventory.artifacts?.byType)} value={type} choose={setType} />
      <FilterRow all="All sync states" counts={sortedCounts(inventory.artifacts?.bySyncClass)} value={sync} choose={setSync} />
      <input type="search" placeholder="Search setup..." aria-label="Search setup..." value={search} onChange={(e) => setSearch(e.target.value)} />
      <div className="muted small">{items.length} matching items</div>
      {items.length === 0 ? <div className="card">No OpenAI setup items match this filter.</div> : (
        <div className="bridge-items">{items.map((item, i) => <ItemCard key={item.path ?? i} item={item} now={now} onOpen={onOpen} />)}</div>
      )}
    </div>
  );
}
