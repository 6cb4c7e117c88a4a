// The memory map's detail panel for the selected entity: its connections and
// the memories that mention it.
import { type MapModel, pairKey, relationWords, typeInfo } from "./mapModel";
import type { MemoryItem } from "./memoryModel";

type Props = {
  model: MapModel; index: number; memories: MemoryItem[]; maxHeight: number;
  onClose: () => void; onFocus: (index: number) => void; onOpenSrc?: (path: string) => void;
};

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function MapDetail({ model, index, memories, maxHeight, onClose, onFocus, onOpenSrc }: Props) {
  const node = model.nodes[index];
  const neighbours = [...model.neighbours[index]].sort((a, b) => model.nodes[b].weight - model.nodes[a].weight);
  const m = neighbours.length;
  const info = typeInfo(node.type);
  return (
    <aside className="mm-detail" style={{ maxHeight }}>
      <div className="mm-detail-head">
        <strong className="t-display">{node.label}</strong>
        {node.type && <span className="mm-chip"><span className="mm-dot" style={{ background: info.color }} />{info.label}</span>}
        <button type="button" className="btn-link" title="Close detail" onClick={onClose}>×</button>
      </div>
      <div className="muted small">in {plural(node.weight, "memory", "memories")}{m > 0 && ` · ${plural(m, "connection", "connections")}`}</div>
      {m > 0 && (
        <>
          <div className="section-label">Connects to</div>
          <div className="mm-chips">
            {neighbours.map((j) => {
              const other = model.nodes[j];
              const relation = model.relations.get(pairKey(index, j));
              return (
                <button key={other.id} type="button" className="chip" onClick={() => onFocus(j)}
                  title={relation ? `${node.label} ${relationWords(relation)} ${other.label}` : `Focus ${other.label}`}>{other.label}</button>
              );
            })}
          </div>
        </>
      )}
      {memories.length > 0 ? (
        <>
          <div className="section-label">Memories that mention {node.label}</div>
          {memories.map((mem) => (
            <div key={String(mem.id)} className="mm-memory">
              {mem.kind && <span className="chip">{mem.kind}</span>}
              <div>{mem.text}</div>
              {mem.sourceTitle && (
                <div className="muted small">from {mem.sourcePath && onOpenSrc
                  ? <button type="button" className="btn-link" title="Open the source note" onClick={() => onOpenSrc(mem.sourcePath!)}>{mem.sourceTitle}</button>
                  : mem.sourceTitle}</div>
              )}
            </div>
          ))}
        </>
      ) : (
        <>
          <div className="section-label">Memories</div>
          <p className="muted small">This entity links to {m === 0 ? "no" : m} other {m === 1 ? "entity" : "entities"} in your map. The
            memories behind it are not loaded here.</p>
        </>
      )}
    </aside>
  );
}
