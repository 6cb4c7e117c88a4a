// The pieces every source card and the Connections page are built from.
import type { ReactNode } from "react";
import { dateText, memoryCount, num, type DotState, type Status } from "./cardText";
import "./connectors.css";

export function StatusDot({ state }: { state: DotState }) {
  return <span className={`source-dot ${state}`} aria-hidden="true" />;
}

export type SourceTileProps = {
  title: string;
  label: string;
  description: string;
  statusLine: string;
  statusState: DotState;
  statusLoading: boolean;
  chosen: boolean;
  onChoose: () => void;
};

export function SourceTile(p: SourceTileProps) {
  return (
    <button type="button" className={`source-tile${p.chosen ? " chosen" : ""}`} aria-pressed={p.chosen} onClick={p.onChoose}>
      <span className="source-tile-head">
        <StatusDot state={p.statusState} />
        <b>{p.title}</b>
        <span className="source-kind">{p.label}</span>
        <span className="source-arrow" aria-hidden="true">▸</span>
      </span>
      {p.statusLoading ? <span className="skeleton-line" style={{ width: "55%" }} /> : <span className="source-line">{p.statusLine}</span>}
      <span className="source-desc">{p.description}</span>
    </button>
  );
}

export function SectionBox({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="section-box" aria-label={title}>
      <div className="section-box-title">{title}</div>
      {children}
    </section>
  );
}

export function SectionHeading({ title, description }: { title: string; description?: string }) {
  return (
    <div className="section-heading">
      <h2>{title}</h2>
      {description && <p className="dim">{description}</p>}
    </div>
  );
}

export function StatTile({ value, label }: { value: ReactNode; label: string }) {
  return (
    <div className="stat-tile">
      <div className="stat-value">{value}</div>
      <div className="stat-label">{label}</div>
    </div>
  );
}

export function StatRow({ children }: { children: ReactNode }) {
  return <div className="stat-row">{children}</div>;
}

export function MessageCard({ message, children }: { message?: string | null; children: ReactNode }) {
  return (
    <div className="source-card">
      {children}
      {message ? <p className="source-message" role="status">{message}</p> : null}
    </div>
  );
}

export type ActiveLineProps = { count?: number; noun?: string; lastRead?: unknown; detail?: boolean | string };

export function ActiveLine({ count = 0, noun = "memories", lastRead, detail = true }: ActiveLineProps) {
  const second =
    typeof detail === "string"
      ? detail
      : detail
        ? `${count} ${noun} so far. Last read ${dateText(lastRead)}. New ones are picked up on their own, no button needed.`
        : null;
  return (
    <div className="active-line">
      <div>
        <StatusDot state="on" /> Active. Tavro is reading this automatically.
      </div>
      {second && <div className="dim">{second}</div>}
    </div>
  );
}

export function TitledSection({ title, description, children }: { title: string; description?: string; children: ReactNode }) {
  return (
    <section className="titled-section" aria-label={title}>
      <SectionHeading title={title} description={description} />
      <div className="titled-section-body">{children}</div>
    </section>
  );
}

type ReadingProps = { record: Status; noun: string; lastRead: unknown; total: unknown; totalLabel: string; children?: ReactNode };

/** A source that reads by itself: the active line and its three counts. */
export function ReadingSummary({ record, noun, lastRead, total, totalLabel, children }: ReadingProps) {
  const count = memoryCount(record);
  return (
    <>
      <ActiveLine count={count} noun={noun} lastRead={lastRead} />
      <StatRow>
        <StatTile value={count} label={noun} />
        {num(record.stats?.inboxCandidates) > 0 && <StatTile value={num(record.stats?.inboxCandidates)} label="sent to inbox to review" />}
        <StatTile value={`${num(record.processedCount)} of ${num(total)}`} label={totalLabel} />
      </StatRow>
      {children}
    </>
  );
}
