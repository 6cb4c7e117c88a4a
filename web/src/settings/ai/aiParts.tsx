// Pieces several AI settings blocks draw alike: the admin's badge, the steps
// of a connection check, its verdict, and a link-styled button.
import type { ReactNode } from "react";
import { IconCheck, IconClose, IconPerson } from "../../ui";
import { VERDICTS, type TestResult, type TestStep } from "./aiFormats";

export function AdminBadge({ setBy }: { setBy?: string | null }) {
  return (
    <span className="ai-admin">
      <IconPerson size={12} aria-hidden="true" />
      {`Set by your admin${setBy ? ` (${setBy})` : ""}`}
    </span>
  );
}

export function TestStepsList({ steps }: { steps: TestStep[] }) {
  return (
    <ul className="ai-steps">
      {steps.map((s, i) => (
        <li key={s.id ?? i} className={s.skipped ? "skipped" : s.ok ? "ok" : "bad"}>
          <span className="ai-mark" aria-hidden="true">
            {s.skipped ? null : s.ok ? <IconCheck size={12} /> : <IconClose size={12} />}
          </span>
          <span className="ai-step-label">{s.label}</span>
          {(s.detail || s.skipped) && <span className="ai-step-detail">{s.detail || "Not checked yet"}</span>}
        </li>
      ))}
    </ul>
  );
}

/** The verdict of a check with what it means, or the error that stopped it. */
export function VerdictLine({ result, what }: { result: TestResult; what: string }) {
  const verdict = VERDICTS[result.verdict ?? ""] ?? VERDICTS.not_ready;
  return (
    <div className={`ai-verdict ${verdict.tone}`} role="status">
      <div>
        <span className="ai-mark" aria-hidden="true">{verdict.tone === "ok" ? <IconCheck size={12} /> : <IconClose size={12} />}</span>
        {`${verdict.label}${what}`}
      </div>
      {result.error ? (
        <>
          {result.error.message && <div className="ai-verdict-msg">{result.error.message}</div>}
          {result.error.hint && <div className="b-hint">{result.error.hint}</div>}
        </>
      ) : (
        <div className="b-hint">Chats and scheduled tasks will use this. Scheduled tasks test the connection again before each run.</div>
      )}
    </div>
  );
}

export function LinkButton({ onClick, disabled, children, title }: {
  onClick: () => void;
  disabled?: boolean;
  children: ReactNode;
  title?: string;
}) {
  return <button type="button" className="link" disabled={disabled} title={title} onClick={onClick}>{children}</button>;
}

/** A block label with links after it. */
export function LabelRow({ label, children }: { label: ReactNode; children?: ReactNode }) {
  return (
    <div className="b-label ai-label-row">
      {label}
      {children && <span className="ai-label-links">{children}</span>}
    </div>
  );
}

/** The connection check: its link, the steps of a fresh run, and the verdict shown or what to do without one. */
export function ConnectionCheck({ testing, disabled, testingText, onTest, fresh, shown, what, idle }: {
  testing: boolean;
  disabled: boolean;
  testingText: string;
  onTest: () => void;
  fresh: TestResult | null;
  shown: TestResult | null;
  what: string;
  idle: string | null;
}) {
  return (
    <>
      <LabelRow label="Connection check">
        <LinkButton disabled={testing || disabled} onClick={onTest}>{testing ? testingText : shown ? "Test again" : "Test"}</LinkButton>
      </LabelRow>
      {fresh?.steps && fresh.steps.length > 0 && <TestStepsList steps={fresh.steps} />}
      {shown ? <VerdictLine result={shown} what={what} /> : idle && <p className="b-hint">{idle}</p>}
    </>
  );
}
