// The three places the memory's language models can run, as cards; the host
// owns the mode, the picker only reports picks.
import { type KeyboardEvent, useState } from "react";
import type { AiMode } from "../api/preferences";

type Card = { mode: AiMode; title: string; description: string; detail?: string };

export const AI_MODE_CARDS: readonly Card[] = [
  {
    mode: "subscription", title: "The AI you already pay for",
    description: "Claude Code or ChatGPT (Codex) builds your memories on your own plan, in small batches in the background. No extra bill. If you hit your plan's limit, Tavro pauses and picks up when it resets.",
  },
  {
    mode: "local", title: "Private · on your device",
    description: "A model runs locally and builds your memories here, so nothing ever leaves this computer. Free. Needs a capable machine and a one-time model download.",
  },
  {
    mode: "cloud", title: "Bring your own key",
    description: "Your own Claude, ChatGPT or OpenRouter key builds your memories with top models. The app is free; your notes go to that provider, who bills you.",
    detail: "\u201CBring your own key\u201D means you use an API key from an AI provider (Claude, ChatGPT or OpenRouter) and pay that provider directly for usage. You paste the key once; Tavro stores it only on this machine and never shows it again. When the AI reads or answers from your notes, the relevant text is sent to that provider to process. No monthly Tavro AI fee: you only pay your provider for what you use.",
  },
];

export function AiModePicker({ mode, onPick }: { mode: AiMode; onPick: (mode: AiMode) => void }) {
  const [open, setOpen] = useState<Set<AiMode>>(new Set());
  const toggle = (m: AiMode) => setOpen((s) => {
    const next = new Set(s);
    if (next.has(m)) next.delete(m);
    else next.add(m);
    return next;
  });
  return (
    <div className="ae-grid">
      {AI_MODE_CARDS.map((card) => {
        const active = card.mode === mode;
        const shown = open.has(card.mode);
        const onKey = (e: KeyboardEvent) => {
          if (e.key !== "Enter" && e.key !== " ") return;
          e.preventDefault();
          e.stopPropagation();
          toggle(card.mode);
        };
        return (
          <div key={card.mode} role="button" tabIndex={0} aria-pressed={active} className={`ae-card${active ? " ae-on" : ""}`}
            onClick={() => onPick(card.mode)}
            onKeyDown={(e) => { if (e.target === e.currentTarget && (e.key === "Enter" || e.key === " ")) { e.preventDefault(); onPick(card.mode); } }}>
            <span className="ae-card-top">
              <span className={`lm-dot${active ? " ae-dot-on" : ""}`} aria-hidden="true" />
              <strong>{card.title}</strong>
              <span className="lm-grow" />
              {active && <span className="chip chip-on">Active</span>}
            </span>
            {shown && <span className="ae-details">{card.description}</span>}
            {shown && card.detail && <span className="ae-details">{card.detail}</span>}
            <span role="button" tabIndex={0} className="btn-link lm-small" aria-expanded={shown}
              onClick={(e) => { e.stopPropagation(); toggle(card.mode); }} onKeyDown={onKey}>
              {shown ? "Hide details" : "What does this mean?"}
            </span>
          </div>
        );
      })}
    </div>
  );
}
