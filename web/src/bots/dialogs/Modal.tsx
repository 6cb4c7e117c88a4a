// The modal layer every bot dialog sits in; a press on the backdrop closes it
// unless the dialog says otherwise.
import type { ReactNode } from "react";

export function Modal({ label, onClose, children, className = "" }: {
  label: string;
  onClose: (() => void) | null;
  children: ReactNode;
  className?: string;
}) {
  return (
    <div className="b-scrim" onMouseDown={(e) => e.target === e.currentTarget && onClose?.()}>
      <div className={`b-modal ${className}`.trim()} role="dialog" aria-modal="true" aria-label={label}>
        {children}
      </div>
    </div>
  );
}
