// The lines one copy has that the other lacks, and the other way round.
export type SetupDiff = { path?: string; unreadable?: boolean; removed?: string[]; added?: string[]; truncated?: boolean };

export function DiffView({ diff }: { diff: SetupDiff }) {
  if (diff.unreadable) return <p className="muted small">Could not read this copy to diff it.</p>;
  const removed = Array.isArray(diff.removed) ? diff.removed : [];
  const added = Array.isArray(diff.added) ? diff.added : [];
  if (removed.length === 0 && added.length === 0)
    return <p className="muted small">No textual difference (only frontmatter or blank lines differ).</p>;
  return (
    <div>
      <div className="cs-diff">
        {removed.map((line, i) => <div key={`r${i}`} className="cs-diff-removed">{`− ${line}`}</div>)}
        {added.map((line, i) => <div key={`a${i}`} className="cs-diff-added">{`+ ${line}`}</div>)}
      </div>
      {diff.truncated && <p className="muted small">diff truncated</p>}
    </div>
  );
}
