// One audit finding as a card whose body depends on its kind; shadowed and
// drifted copies have cards of their own.
import { useState } from "react";
import { artifactName } from "./browseModel";
import { ArtifactRow, CardFrame, PathButtons, ScopeChip } from "./cardParts";
import { CopiesCard } from "./CopiesCard";
import { cardShape, passNote, shareText } from "./findingModel";
import { type Finding, findingRows, list } from "./setupModel";

export type FindingCardProps = { finding: Finding; onOpen: (path: string) => void; onDismiss: (key: string) => void; now?: number };

export function FindingCard({ finding, onOpen, onDismiss, now = Date.now() }: FindingCardProps) {
  const shape = cardShape(finding);
  if (shape.form === "plain") return <PlainCard finding={finding} label={shape.label} tone={shape.tone ?? "line"} onDismiss={onDismiss} />;
  if (shape.form === "shadowed" || shape.form === "drifted")
    return <CopiesCard finding={finding} shape={shape} onOpen={onOpen} onDismiss={onDismiss} now={now} />;
  const first = findingRows(finding)[0];
  if (!first && (shape.form === "broken" || shape.form === "cost" || shape.form === "broad")) return null;
  const warn = shape.severity === "warn";
  const frame = { label: shape.label, summary: finding.summary ?? finding.title ?? "", detail: finding.detail, warn,
    onDismiss: () => onDismiss(finding.key ?? "") };
  switch (shape.form) {
    case "broken":
      return (
        <CardFrame {...frame}>
          {warn && <div className="card warn-card small">Claude cannot load this until the frontmatter is fixed.</div>}
          <ArtifactRow item={first} now={now} onOpen={onOpen} danger={warn}
            chips={[warn ? { text: "will not load", tone: "warn", bold: true } : { text: "loads, cosmetic issue", tone: "muted" }]} />
        </CardFrame>
      );
    case "cost":
      return (
        <CardFrame {...frame}>
          <div className="cs-figures">
            <div><strong>~{(finding.tokensEst ?? first.tokensEst ?? 0).toLocaleString()}</strong><div className="muted small">tokens, every message</div></div>
            {typeof finding.pctOfContext === "number" && (
              <div><strong>{shareText(finding.pctOfContext)}</strong><div className="muted small">of a 200k window</div></div>
            )}
          </div>
          <ArtifactRow item={first} now={now} onOpen={onOpen} chips={[{ text: "loads by design", tone: "muted" }]} />
        </CardFrame>
      );
    case "broad":
      return (
        <CardFrame {...frame}>
          {finding.currentDescription && (
            <div><div className="section-label">Current description</div><p className="cs-quote">“{finding.currentDescription}”</p></div>
          )}
          <ArtifactRow item={first} now={now} onOpen={onOpen} />
        </CardFrame>
      );
    case "overlap":
      return (
        <CardFrame {...frame} footer={passNote(finding.passAt, now)}>
          {findingRows(finding).map((a, i) => (
            <div key={a.path ?? i} className="card cs-row">
              <div className="cs-line"><strong>{a.name}</strong><ScopeChip scope={a.scope} /></div>
              {a.description && <div className="small muted">{a.description}</div>}
              <div className="cs-line"><span className="mono small cs-break cs-grow">{a.path}</span><PathButtons path={a.path} onOpen={onOpen} /></div>
            </div>
          ))}
        </CardFrame>
      );
    default:
      return (
        <CardFrame {...frame} footer={passNote(finding.passAt, now)}>
          {finding.lineA && finding.lineB && (
            <div className="cs-conflict">
              <div className="card cs-warn-edge">“{finding.lineA}”</div>
              <div className="muted small">conflicts with</div>
              <div className="card cs-warn-edge">“{finding.lineB}”</div>
            </div>
          )}
          {first && (
            <div className="cs-line"><span className="mono small cs-break cs-grow">{first.path}</span><PathButtons path={first.path} onOpen={onOpen} /></div>
          )}
        </CardFrame>
      );
  }
}

function PlainCard({ finding, label, tone, onDismiss }: { finding: Finding; label: string; tone: string; onDismiss: (key: string) => void }) {
  const [open, setOpen] = useState(false);
  const artifacts = list(finding.artifacts);
  const opens = Boolean(finding.detail) || artifacts.length > 0;
  return (
    <div className={`card cs-finding cs-plain cs-edge-${tone}${open ? " open" : ""}`}>
      <div className="cs-line">
        <button type="button" className="cs-finding-head" aria-expanded={opens ? open : undefined} onClick={() => opens && setOpen(!open)}>
          <span className={`cs-label ${tone === "warn" ? "cs-warn" : "cs-muted"}`}>{label}</span>
          <span className={`cs-summary${open ? "" : " cs-ellipsis"}`}>{finding.summary ?? finding.title ?? ""}</span>
          {opens && <span className="cs-marker" aria-hidden="true">▸</span>}
        </button>
        <button type="button" className="btn btn-small" onClick={() => onDismiss(finding.key ?? "")}>Dismiss</button>
      </div>
      {open && (
        <div className="cs-finding-body">
          {finding.detail && <p className="small">{finding.detail}</p>}
          <div className="cs-chips">{artifacts.map((a, i) => <span key={i} className="chip mono cs-chip">{artifactName(a)}</span>)}</div>
        </div>
      )}
    </div>
  );
}
