// Pieces every finding card and item card shares: the scope chip, the
// "Open" and "Reveal" buttons, and the frame with its header button.
import { type ReactNode, useState } from "react";
import { PathActions } from "../../ui/PathActions";
import { type Artifact, scopeLabel } from "./setupModel";
import { relativeTime } from "./findingModel";

export function ScopeChip({ scope }: { scope?: string }) {
  return <span className="chip cs-chip">{scopeLabel(scope)}</span>;
}

export function PathButtons({ path, onOpen }: { path?: string; onOpen: (path: string) => void }) {
  return <PathActions path={path} onOpen={onOpen} look="btn-small" />;
}

// "edited 3d ago" and "~1,200 tok", each only when known.
export function ItemFacts({ item, now }: { item: Artifact; now: number }) {
  return (
    <>
      {item.mtime ? <span className="muted small">edited {relativeTime(item.mtime, now)}</span> : null}
      {typeof item.tokensEst === "number" && <span className="muted small">~{item.tokensEst.toLocaleString()} tok</span>}
    </>
  );
}

export type Chip = { text: string; tone?: "warn" | "muted"; bold?: boolean };

export function ArtifactRow({ item, chips = [], danger, now, onOpen }:
  { item: Artifact; chips?: Chip[]; danger?: boolean; now: number; onOpen: (path: string) => void }) {
  return (
    <div className={`card cs-row${danger ? " cs-danger" : ""}`}>
      <div className="cs-chips">
        <ScopeChip scope={item.scope} />
        {chips.map((c) => <span key={c.text} className={`chip cs-chip${c.tone ? ` cs-${c.tone}` : ""}${c.bold ? " cs-bold" : ""}`}>{c.text}</span>)}
      </div>
      <div className="mono small cs-break">{item.path}</div>
      <div className="cs-line">
        <ItemFacts item={item} now={now} />
        <span className="cs-grow" />
        <PathButtons path={item.path} onOpen={onOpen} />
      </div>
    </div>
  );
}

export function CardFrame({ label, summary, detail, warn, labelClass, onDismiss, footer, children }: {
  label: string; summary: string; detail?: string; warn: boolean; labelClass?: string; onDismiss: () => void;
  footer?: ReactNode; children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <div className={`card cs-finding${warn ? " cs-warn-edge" : " cs-accent-edge"}${open ? " open" : ""}`}>
      <div className="cs-line">
        <button type="button" className="cs-finding-head" aria-expanded={open} onClick={() => setOpen(!open)}>
          <span className={`cs-label ${labelClass ?? (warn ? "cs-warn" : "cs-muted")}`}>{label}</span>
          <span className={`cs-summary${open ? "" : " cs-ellipsis"}`}>{summary}</span>
          <span className="cs-marker" aria-hidden="true">▸</span>
        </button>
        <button type="button" className="btn btn-small" onClick={onDismiss}>Dismiss</button>
      </div>
      {open && (
        <div className="cs-finding-body">
          {detail && <p className="small">{detail}</p>}
          {children}
          {footer && <p className="muted small">{footer}</p>}
        </div>
      )}
    </div>
  );
}
