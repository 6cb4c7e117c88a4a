// The cards of a setup item found in several copies: shadowed (one copy
// loads, the rest are ignored) and drifted (every copy loads in its own
// scope). Each row can show its diff against the others, fetched once.
import { useState } from "react";
import { api } from "../../api";
import { CardFrame, ItemFacts, PathButtons, ScopeChip } from "./cardParts";
import { DiffView, type SetupDiff } from "./DiffView";
import { type CardShape, ageNote, loadedCopyTime } from "./findingModel";
import { type Finding, failureText, findingRows, list } from "./setupModel";

type Props = { finding: Finding; shape: CardShape; onOpen: (path: string) => void; onDismiss: (key: string) => void; now: number };
type DiffAnswer = { ok?: boolean; error?: string; unavailable?: boolean; diff?: { diffs?: SetupDiff[] }; data?: { diff?: { diffs?: SetupDiff[] } } };

// The diffs of an answer: under data.diff, else under diff.
export function answerDiffs(answer: DiffAnswer | null | undefined): SetupDiff[] {
  return list(answer?.data?.diff?.diffs ?? answer?.diff?.diffs);
}

export function CopiesCard({ finding, shape, onOpen, onDismiss, now }: Props) {
  const shadowed = shape.form === "shadowed";
  const rows = findingRows(finding);
  const [diffs, setDiffs] = useState<Record<string, SetupDiff>>({});
  const [openRows, setOpenRows] = useState<Record<string, boolean>>({});
  const [error, setError] = useState("");

  const toggle = async (path: string) => {
    setOpenRows((open) => ({ ...open, [path]: !open[path] }));
    const needed = shadowed ? !(path in diffs) : Object.keys(diffs).length === 0;
    if (!needed) return;
    try {
      const answer = (await api.claudemodeAction(shadowed ? "shadowDiff" : "drift", finding.key ?? "")) as DiffAnswer | null;
      if (!answer || answer.ok === false || answer.unavailable) {
        setError(answer?.error || "Could not load the diff.");
        return;
      }
      setError("");
      setDiffs((held) => ({ ...held, ...Object.fromEntries(answerDiffs(answer).filter((d) => d.path).map((d) => [d.path, d])) }));
    } catch (e) {
      setError(failureText(e) || "Could not load the diff.");
    }
  };

  const warn = shape.severity === "warn";
  const loaded = loadedCopyTime(rows);
  const diffOf = (path: string) => (diffs[path] ? <DiffView diff={diffs[path]} /> : <p className="muted small">Loading diff…</p>);
  const toggleButton = (path: string) => (
    <button type="button" className="btn btn-small" onClick={() => void toggle(path)}>{openRows[path] ? "Hide diff" : "Show diff"}</button>
  );

  return (
    <CardFrame label={shape.label} summary={finding.summary ?? finding.title ?? ""} detail={finding.detail} warn={warn}
      labelClass={shadowed ? (warn ? "cs-warn" : "cs-accent") : undefined} onDismiss={() => onDismiss(finding.key ?? "")}
      footer={shadowed ? undefined : "Every copy here loads, each in its own scope. That is different from a shadowed item, where only one copy ever loads and the rest are ignored."}>
      {rows.map((row, i) => {
        const main = shadowed ? row.isWinner === true : row.isCanonical === true;
        const path = row.path ?? String(i);
        const age = shadowed && !main ? ageNote(row.mtime, loaded) : null;
        const differs = shadowed ? !main && row.identical !== true : !main;
        return (
          <div key={path} className={`card cs-row${main ? " cs-main-copy" : ""}${!shadowed && !main ? " cs-danger" : ""}`}>
            <div className="cs-chips">
              {main ? <span className="cs-badge cs-filled">{shadowed ? "Loaded copy" : "Canonical"}</span>
                : <span className={`cs-badge cs-outlined${!shadowed || row.identical === false ? " cs-warn" : " cs-muted"}`}>{shadowed ? "Shadowed" : "Drifted"}</span>}
              {shadowed && !main && <SameChip identical={row.identical} />}
              <ScopeChip scope={row.scope} />
            </div>
            <div className="mono small cs-break">{row.path}</div>
            {age && <div className={`small ${age.newer ? "cs-warn cs-bold" : "cs-muted"}`}>{age.text}</div>}
            <div className="cs-line">
              <ItemFacts item={row} now={now} />
              <span className="cs-grow" />
              {differs && row.path && toggleButton(row.path)}
              <PathButtons path={row.path} onOpen={onOpen} />
            </div>
            {row.path && openRows[row.path] && diffOf(row.path)}
          </div>
        );
      })}
      {error && <p className="small cs-warn">{error}</p>}
    </CardFrame>
  );
}

function SameChip({ identical }: { identical?: boolean | null }) {
  if (identical === true) return <span className="chip cs-chip">identical to loaded copy</span>;
  if (identical === false) return <span className="chip cs-chip cs-warn cs-bold">differs from loaded copy</span>;
  return <span className="chip cs-chip">could not compare</span>;
}
