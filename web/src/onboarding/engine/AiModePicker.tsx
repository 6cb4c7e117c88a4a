// The three ways the memory engine can run, with the current one marked.
import type { AiMode } from "../../api/preferences";

const MODES: { id: AiMode; label: string; blurb: string }[] = [
  { id: "subscription", label: "An AI you already use", blurb: "Claude Code or Codex, on the plan you pay for." },
  { id: "local", label: "Private AI on this computer", blurb: "Runs fully on your device. Nothing leaves it." },
  { id: "cloud", label: "Your own API key", blurb: "OpenRouter, Claude or ChatGPT, billed to you." },
];

export function AiModePicker({ mode, pick }: { mode: AiMode; pick: (mode: AiMode) => void }) {
  return (
    <div className="ob-cards" role="radiogroup" aria-label="Memory engine">
      {MODES.map((m) => (
        <button key={m.id} type="button" role="radio" aria-checked={mode === m.id}
          className={mode === m.id ? "ob-toggle ob-toggle-on" : "ob-toggle"} onClick={() => pick(m.id)}>
          <span className="ob-toggle-name">{m.label}</span>
          <span className="muted ob-small">{m.blurb}</span>
        </button>
      ))}
    </div>
  );
}
