// The page's modal confirmation for steps that need consent spelled out
// point by point. Confirming closes first and then goes on.
import { type ReactNode, useEffect, useRef } from "react";
import "./team.css";

export type ConfirmDialogProps = {
  title: string;
  points?: (string | null | undefined | false)[];
  children?: ReactNode;
  note?: string;
  confirmLabel?: string;
  onConfirm: () => void;
  onClose: () => void;
};

export function ConfirmDialog({ title, points = [], children, note, confirmLabel = "Continue", onConfirm, onClose }: ConfirmDialogProps) {
  const primary = useRef<HTMLButtonElement>(null);
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    primary.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") close.current();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  const shown = points.filter((p): p is string => typeof p === "string" && p !== "");
  return (
    <div className="overlay team-confirm-backdrop" onClick={onClose}>
      <div className="overlay-card team-confirm-card" role="dialog" aria-modal="true" aria-label={title} onClick={(e) => e.stopPropagation()}>
        <h2 className="team-display">{title}</h2>
        {shown.length > 0 && <ul>{shown.map((p, i) => <li key={i}>{p}</li>)}</ul>}
        {children}
        {note && <p className="small muted">{note}</p>}
        <div className="dialog-actions">
          <button ref={primary} type="button" className="btn btn-primary" onClick={() => {
            onClose();
            onConfirm();
          }}>{confirmLabel}</button>
          <button type="button" className="btn" onClick={onClose}>Cancel</button>
        </div>
      </div>
    </div>
  );
}
