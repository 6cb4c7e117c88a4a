// The offer to add the instruction block after connecting, and the card with
// Claude's personal instruction.
import { api } from "../api";
import { CLAUDE_INSTRUCTION, CLAUDE_SETTINGS_URL, type InstructionFile } from "./instructionBlock";
import { useCopied } from "./useCopied";

type OfferProps = { file: InstructionFile; connectedName: string; busy: boolean; onAdd: () => void; onClose: () => void };

export function InstructionOffer({ file, connectedName, busy, onAdd, onClose }: OfferProps) {
  return (
    <div className="overlay" onClick={() => { if (!busy) onClose(); }}>
      <div className="overlay-card" role="dialog" onClick={(e) => e.stopPropagation()}>
        <h3>Tell {file.appName} about Tavro?</h3>
        <p>
          {connectedName} is connected. Add a short Tavro hint to your <code>{file.label}</code> so it automatically pulls your
          context for anything about you, your tools, people and projects, and keeps your brain up to date by saving the
          durable facts worth remembering (with criteria, so not every message becomes a memory)? Your existing file is kept
          untouched: we only add one clearly marked block you can remove anytime (disconnecting removes it for you).
        </p>
        <div className="row">
          <button type="button" className="btn" disabled={busy} onClick={onClose}>Not now</button>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={onAdd}>{busy ? "Adding…" : `Add it to ${file.label}`}</button>
        </div>
      </div>
    </div>
  );
}

export function ClaudeInstructionCard({ compact }: { compact: boolean }) {
  const [copied, copy] = useCopied(1400);
  return (
    <div className="card claude-instruction">
      <strong>Make Claude use Tavro on its own</strong>
      <p className="muted small">Add this to Claude's personal instructions so it recalls and saves your memories automatically. Paste it at the end of what's already there.</p>
      <div className="mono small" style={{ maxHeight: compact ? 110 : 160, overflow: "auto" }}>{CLAUDE_INSTRUCTION}</div>
      <div className="row">
        <button type="button" className="btn" onClick={() => copy("claude", CLAUDE_INSTRUCTION)}>{copied ? "Copied" : "Copy instruction"}</button>
        <button type="button" className="btn" onClick={() => void api.openExternal(CLAUDE_SETTINGS_URL).catch(() => {})}>Open Claude settings →</button>
      </div>
      <p className="muted small">In the page that opens: Settings → General → “Instructions for Claude”. Paste, then it saves automatically.</p>
    </div>
  );
}
