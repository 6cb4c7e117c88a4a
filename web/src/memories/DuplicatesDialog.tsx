// "Duplicate memories": groups that say roughly the same thing; the user keeps
// one of each group and the others are marked superseded.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api";
import { formatNoteDate, memoryConfidence } from "./memoryModel";
import "./memories.css";

type DuplicateMemory = { id: number | string; fact?: string; sourceTitle?: string; noteDate?: string; confidence?: number };
type ScanAnswer = { clusters?: unknown; scanned?: number; withoutEmbeddings?: number; by?: string; embedError?: string };

const failureText = (e: unknown, fallback: string) =>
  e instanceof Error && e.message ? e.message : typeof e === "string" && e ? e : fallback;

export function ConfidenceChip({ confidence }: { confidence?: number | null }) {
  const c = memoryConfidence({ confidence: confidence ?? undefined });
  return c === null ? null : <span className="chip">{Math.round(c * 100)}%</span>;
}

function clustersOf(answer: ScanAnswer | null): DuplicateMemory[][] {
  return Array.isArray(answer?.clusters) ? (answer.clusters as DuplicateMemory[][]).filter((g) => Array.isArray(g) && g.length > 0) : [];
}

export function DuplicateClusterCard({ group, busy, onMerge }: {
  group: DuplicateMemory[]; busy: boolean; onMerge: (keepId: DuplicateMemory["id"]) => void;
}) {
  const [keep, setKeep] = useState(group[0].id);
  const others = group.length - 1;
  return (
    <div className="dup-card">
      <div className="section-label">{group.length} similar memories</div>
      {group.map((m) => (
        <label key={String(m.id)} className={`dup-row${keep === m.id ? " on" : ""}`}>
          <input type="radio" name={`keep-${group[0].id}`} checked={keep === m.id} onChange={() => setKeep(m.id)} />
          <span>
            <span>{m.fact}</span>
            <span className="muted small">
              {m.sourceTitle && <span>{m.sourceTitle} </span>}
              {formatNoteDate(m.noteDate) && <span>{formatNoteDate(m.noteDate)} </span>}
              <ConfidenceChip confidence={m.confidence} />
            </span>
          </span>
        </label>
      ))}
      <div className="dup-acts">
        <button type="button" className="btn btn-primary" disabled={busy} onClick={() => onMerge(keep)}>
          {busy ? "Merging..." : `Keep selected, discard ${others} other${group.length > 2 ? "s" : ""}`}
        </button>
        <span className="muted small">The others are marked superseded, not deleted.</span>
      </div>
    </div>
  );
}

export function DuplicatesDialog({ onClose }: { onClose: () => void }) {
  const [phase, setPhase] = useState<"idle" | "loading" | "done" | "error">("idle");
  const [answer, setAnswer] = useState<ScanAnswer | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [merged, setMerged] = useState<Set<string>>(new Set());
  const [busyKey, setBusyKey] = useState<string | null>(null);
  const alive = useRef(true);

  const scan = useCallback(async () => {
    setPhase("loading");
    setError(null);
    try {
      const found = await api.memoriesFindDuplicates();
      if (!alive.current) return;
      setAnswer(found ?? {});
      setPhase("done");
    } catch (e) {
      if (!alive.current) return;
      setError(failureText(e, "Scan failed"));
      setPhase("error");
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    void scan();
    return () => { alive.current = false; };
  }, [scan]);

  const groups = clustersOf(answer);
  const visible = groups.filter((g) => !merged.has(String(g[0].id)));

  const merge = async (group: DuplicateMemory[], keepId: DuplicateMemory["id"]) => {
    const key = String(group[0].id);
    setBusyKey(key);
    try {
      await api.memoriesMerge(keepId, group.filter((m) => m.id !== keepId).map((m) => m.id));
      if (alive.current) setMerged((s) => new Set([...s, key]));
    } catch (e) {
      if (alive.current) setError(failureText(e, "Merge failed"));
    } finally {
      if (alive.current) setBusyKey(null);
    }
  };

  const byWords = answer?.by === "words";
  const without = byWords ? 0 : Number(answer?.withoutEmbeddings) || 0;
  const scannedText = () => {
    if (!answer || !("scanned" in answer)) return "";
    if (!byWords) return ` Scanned ${answer.scanned} embedded memories.`;
    const why = answer.embedError ? "the embedding model did not answer" : "no embedding model is set up";
    return ` Compared ${answer.scanned} memories by their words, since ${why}.`;
  };
  const emptyText = () => {
    if (answer?.scanned === 0) {
      return byWords ? "No memories to compare yet." : "No embedded memories found. Run a memory build first so embeddings are generated.";
    }
    if (without > 0 && groups.length === 0) return `No duplicates found. (${without} memories have no embeddings yet.)`;
    if (merged.size > 0) return "All duplicates merged. Clean library.";
    return "No duplicates found. Clean library.";
  };

  return (
    <div className="dup-overlay" onClick={onClose}>
      <div className="dup-dialog" role="dialog" aria-label="Duplicate memories" onClick={(e) => e.stopPropagation()}>
        <div className="dup-head">
          <h2 className="mc-title">Duplicate memories</h2>
          <button type="button" className="btn" onClick={onClose}>Close</button>
        </div>
        <p className="muted">Memories that say roughly the same thing. Select which one to keep, then merge.
          {scannedText()}</p>
        {phase === "loading" && <div><p>Comparing memories...</p><p className="muted">This may take a moment for large libraries.</p></div>}
        {phase === "error" && (
          <div><p className="mc-removed">{error}</p><button type="button" className="btn" onClick={() => void scan()}>Try again</button></div>
        )}
        {phase === "done" && visible.length === 0 && <p>{emptyText()}</p>}
        {phase === "done" && visible.length > 0 && (
          <>
            {without > 0 && <div className="mc-warn">{without} memories have no embeddings yet and were skipped. Run a memory build to include them.</div>}
            {visible.map((g) => (
              <DuplicateClusterCard key={String(g[0].id)} group={g} busy={busyKey === String(g[0].id)} onMerge={(id) => void merge(g, id)} />
            ))}
          </>
        )}
        {phase === "done" && error && <p className="mc-removed">{error}</p>}
      </div>
    </div>
  );
}
