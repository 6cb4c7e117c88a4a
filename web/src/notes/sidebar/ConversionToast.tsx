// The card that follows a PDF conversion, fixed at the window's lower right.
import type { ConversionJob, PdfEntry } from "./pdfConversion";

type Props = {
  job: ConversionJob | null;
  onDismiss: () => void;
  onRetry: (pdf: PdfEntry) => void;
  onOpen: (target: string) => void;
};

const DOT_COLOURS: Record<ConversionJob["phase"], string> = {
  error: "var(--warn-line)",
  done: "var(--ok)",
  running: "var(--accent)",
};

export function ConversionToast({ job, onDismiss, onRetry, onOpen }: Props) {
  if (!job) return null;
  const progress = Math.min(100, Math.max(0, job.progress ?? 35));
  const { retry, target } = job;
  return (
    <div className="ns-toast" role="status" aria-live="polite">
      <div className="ns-toast-head">
        <span className="ns-toast-dot" style={{ background: DOT_COLOURS[job.phase] }} aria-hidden="true" />
        <span className="ns-toast-title">{job.title}</span>
        <button type="button" className="ns-toast-dismiss" title="Dismiss" onClick={onDismiss}>x</button>
      </div>
      <div className="ns-toast-detail">{job.detail}</div>
      {job.phase === "running" && (
        <div className="ns-toast-bar"><span style={{ width: `${progress}%` }} /></div>
      )}
      {(retry || target) && (
        <div className="ns-toast-actions">
          {retry && <button type="button" className="btn btn-small" onClick={() => onRetry(retry)}>Retry</button>}
          {target && (
            <button type="button" className="btn btn-small btn-primary" onClick={() => onOpen(target)}>
              {job.action ?? "Open"}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
