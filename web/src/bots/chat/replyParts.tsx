// The small pieces around a bot reply: the thinking block, the tool steps,
// the memory chip, the copy button and the took line.
import { useEffect, useRef, useState } from "react";
import { readStored, writeStored } from "../../api/preferences";
import { copyText, type Step, stepGroups, thoughtFor, tookLine } from "./cardTexts";
import type { ReplyStyle } from "../../api/replyPrefs";

const THINKING_KEY = "tavro-thinking-open";
const COPIED_MS = 1400;

export function ThinkingBlock({ text, ms, live, style }: { text: string; ms?: number; live: boolean; style: ReplyStyle }) {
  const stored = readStored(THINKING_KEY);
  const [open, setOpen] = useState(stored === null ? style === "full" : stored === "1");
  const body = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (live && open && body.current) body.current.scrollTop = body.current.scrollHeight;
  }, [text, live, open]);
  return (
    <div className={`c-think${open ? " open" : ""}`}>
      <button type="button" className="c-think-head" aria-expanded={open} onClick={() => {
        writeStored(THINKING_KEY, open ? "0" : "1");
        setOpen(!open);
      }}>
        {live ? "Thinking" : thoughtFor(ms)}
      </button>
      {open && <div ref={body} className="c-think-body">{text}</div>}
    </div>
  );
}

export function StepStrip({ steps }: { steps: Step[] }) {
  const groups = stepGroups(steps);
  if (groups.length === 0) return null;
  return (
    <ul className="c-steps">
      {groups.map((g) => (
        <li key={g.label} className={`c-step ${g.status}`} title={g.summary || undefined}>
          <span className="c-step-icon" aria-hidden="true">{g.status === "done" ? "✓" : g.status === "blocked" ? "⚠" : "•"}</span>
          <span className={g.status === "running" ? "c-step-label shimmer" : "c-step-label"}>{g.label}</span>
          {g.count > 1 && <span className="c-step-count">×{g.count}</span>}
        </li>
      ))}
    </ul>
  );
}

type Memory = { used?: { id?: unknown; fact?: string }[]; saved?: { id?: unknown; fact?: string }[] };

export function MemoryChip({ memory }: { memory?: Memory | null }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const away = (e: MouseEvent) => !box.current?.contains(e.target as Node) && setOpen(false);
    const esc = (e: KeyboardEvent) => e.key === "Escape" && setOpen(false);
    document.addEventListener("mousedown", away);
    document.addEventListener("keydown", esc);
    return () => {
      document.removeEventListener("mousedown", away);
      document.removeEventListener("keydown", esc);
    };
  }, [open]);
  const used = (memory?.used ?? []).filter((m) => m.fact);
  const saved = (memory?.saved ?? []).filter((m) => m.fact);
  if (used.length === 0 && saved.length === 0) return null;
  const parts = [
    used.length ? `Used ${used.length} ${used.length === 1 ? "memory" : "memories"}` : "",
    saved.length ? `Saved ${saved.length} to memory` : "",
  ].filter(Boolean);
  return (
    <div className="c-memory" ref={box}>
      <button type="button" className="c-chip" aria-expanded={open} onClick={() => setOpen(!open)}>{parts.join(" · ")}</button>
      {open && (
        <div className="c-pop" role="dialog" aria-label="Memories used">
          {used.length > 0 && <><h4>Used</h4><ul>{used.map((m, i) => <li key={i}>{m.fact}</li>)}</ul></>}
          {saved.length > 0 && <><h4>Saved</h4><ul>{saved.map((m, i) => <li key={i}>{m.fact}</li>)}</ul></>}
        </div>
      )}
    </div>
  );
}

export function CopyReplyButton({ text }: { text: string }) {
  const [copied, setCopied] = useState(false);
  return (
    <button type="button" className="c-copy" aria-label="Copy reply" title="Copy reply" onClick={() => {
      navigator.clipboard?.writeText(copyText(text)).then(() => {
        setCopied(true);
        setTimeout(() => setCopied(false), COPIED_MS);
      }, () => {});
    }}>{copied ? "✓" : "⧉"}</button>
  );
}

export function TookLine({ data }: { data: Record<string, any> }) {
  const line = tookLine(data);
  return line ? <div className="c-took" title={line.tip}>{line.text}</div> : null;
}

export function LearnedLine({ learned }: { learned?: { text?: string }[] }) {
  const texts = (learned ?? []).map((l) => l.text).filter(Boolean);
  return texts.length ? <div className="c-learned">Saved to my memory: {texts.join("; ")}</div> : null;
}
