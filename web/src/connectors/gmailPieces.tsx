// Pieces of the Gmail screens that the Drive card shares: the connect
// confirmation dialog; and the numbered step box.
import { useEffect, useRef, type ReactNode } from "react";
import { api } from "../api";
import { useFocusTrap } from "../ui";

export function openOutside(url: string): void {
  Promise.resolve()
    .then(() => api.openExternal(url))
    .catch(() => undefined);
}

type ModalProps = { label: string; width: number; onClose: () => void; closable?: boolean; children: ReactNode };

export function Modal({ label, width, onClose, closable = true, children }: ModalProps) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box, onClose, { closable });
  return (
    <div className="modal-backdrop" onMouseDown={(event) => event.target === event.currentTarget && closable && onClose()}>
      <div ref={box} className="modal" role="dialog" aria-modal="true" aria-label={label} style={{ width: `min(${width}px, calc(100vw - 32px))` }}>
        {children}
      </div>
    </div>
  );
}

type ConfirmProps = {
  title: string;
  points: (string | null | false)[];
  content?: ReactNode;
  note?: string;
  confirmLabel?: string;
  onConfirm: () => void;
  onClose: () => void;
};

export function ConnectConfirm({ title, points, content, note, confirmLabel = "Continue", onConfirm, onClose }: ConfirmProps) {
  const confirm = useRef<HTMLButtonElement>(null);
  useEffect(() => confirm.current?.focus(), []);
  return (
    <Modal label={title} width={460} onClose={onClose}>
      <h3>{title}</h3>
      <ul>
        {points.filter((point): point is string => !!point).map((point) => (
          <li key={point}>{point}</li>
        ))}
      </ul>
      {content}
      {note && <p className="dim">{note}</p>}
      <div className="row">
        <button
          ref={confirm}
          type="button"
          className="btn btn-primary"
          onClick={() => {
            onClose();
            onConfirm();
          }}
        >
          {confirmLabel}
        </button>
        <button type="button" className="btn" onClick={onClose}>Cancel</button>
      </div>
    </Modal>
  );
}

type StepProps = { number: number; title: string; done?: boolean; active?: boolean; children?: ReactNode };

export function StepBox({ number, title, done = false, active = false, children }: StepProps) {
  return (
    <div className={`step-box${active ? " active" : ""}${done ? " done" : ""}`}>
      <span className="step-badge">{done ? "✓" : number}</span>
      <div className="step-body">
        <b>{title}</b>
        {children}
      </div>
    </div>
  );
}

export function BackButton({ onBack }: { onBack: () => void }) {
  return (
    <button type="button" className="btn small" onClick={onBack}>← Back to both options</button>
  );
}
