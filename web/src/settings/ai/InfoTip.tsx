// A focusable circled "i" whose pop-up shows a short explanation on hover
// and on focus.
export function InfoTip({ text, label = "What is this?" }: { text: string; label?: string }) {
  return (
    <span className="ai-info-tip" tabIndex={0} role="button" aria-label={label}>
      i<span className="ai-info-pop" role="tooltip">{text}</span>
    </span>
  );
}
