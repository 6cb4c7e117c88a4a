// One memory in the list: `MemoryCard` in the classic layout, `MemoryRow` in
// the bots settings. Both share what they show and the two-step forget.
import { type ReactNode, useState } from "react";
import {
  type MemoryItem, dateSentence, dateSourceWords, formatNoteDate, importanceLabel, isCompanyBrainMemory, kindOf,
  memoryConfidence, memoryTime, memoryWording, relativeAge,
} from "./memoryModel";

export type RowProps = {
  memory: MemoryItem;
  onOpenSrc?: (path: string) => void;
  onHide?: (memory: MemoryItem) => void;
  onForget?: (memory: MemoryItem) => Promise<void> | void;
  dim?: boolean;
};

type Words = {
  forget: string; forgetTitle: string; confirm: string; confirmButton: string; busy: string;
  about: string; confident: string; hide: string; hideTitle: string; company: string; sourceTitle?: string;
};

const CARD_WORDS: Words = {
  forget: "Forget", forgetTitle: "Forget this one memory (keeps the source note)", confirm: "Forget?",
  confirmButton: "Forget", busy: "…", about: "", confident: "%", hide: "⊘ hide source note",
  hideTitle: "Hide this source note from Tavro and remove its memories", company: "read-only · manage in Team",
};
const ROW_WORDS: Words = {
  forget: "Forget", forgetTitle: "Forget this one memory. The note it came from stays.", confirm: "",
  confirmButton: "Forget it", busy: "Forgetting...", about: "About: ", confident: "% confident",
  hide: "Hide the source note", hideTitle: "Hide this note from Tavro and remove its memories",
  company: "Read-only. Shared by your team.", sourceTitle: "Open the note this came from",
};

function describe(m: MemoryItem, dim: boolean) {
  const company = isCompanyBrainMemory(m);
  return {
    company,
    wording: memoryWording(m),
    kindLabel: company ? "company" : dim ? "superseded" : kindOf(m),
    sourceLabel: m.sourceTitle || (company ? "Company Brain" : "a note"),
    noteDate: formatNoteDate(m.noteDate),
    time: memoryTime(m),
  };
}

function useForget(memory: MemoryItem, onForget?: RowProps["onForget"]) {
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  const run = async () => {
    if (busy || !onForget) return;
    setBusy(true);
    try {
      await onForget(memory);
    } finally {
      setBusy(false);
      setConfirming(false);
    }
  };
  return { confirming, setConfirming, busy, run };
}

function MemoryBody({ memory, onOpenSrc, onHide, onForget, dim = false, words, open, forget }: RowProps & {
  words: Words; open: boolean; forget: ReturnType<typeof useForget>;
}) {
  const d = describe(memory, dim);
  const canForget = !d.company && !dim && !!onForget;
  const confidence = memoryConfidence(memory);
  const importance = Number(memory.importance) || 0;
  const facts = [
    !dim && importance !== 0 ? importanceLabel(importance) : null,
    !dim && confidence !== null ? `${Math.round(confidence * 100)}${words.confident}` : null,
    d.time > 0 ? new Date(d.time).toLocaleDateString() : null,
  ].filter(Boolean);
  const stop = (e: { stopPropagation: () => void }) => e.stopPropagation();
  const source: ReactNode = memory.sourcePath && !d.company && onOpenSrc ? (
    <button type="button" className="mv-src" title={words.sourceTitle}
      onClick={(e) => { stop(e); onOpenSrc(memory.sourcePath!); }}>{d.sourceLabel}</button>
  ) : <span className="mv-src">{d.sourceLabel}</span>;
  const age = d.time > 0 ? relativeAge(d.time, Date.now()) : null;
  return (
    <>
      <div className="mv-first">
        <span className="mv-fact">{d.wording}</span>
        {canForget && (
          <span className={`mv-acts${forget.confirming ? " show" : ""}`} onClick={stop} onKeyDown={stop}>
            {forget.confirming ? (
              <>
                {words.confirm && <span>{words.confirm}</span>}
                <button type="button" className="btn btn-small mv-danger" onClick={() => void forget.run()}>
                  {forget.busy ? words.busy : words.confirmButton}
                </button>
                <button type="button" className="btn btn-small" onClick={() => forget.setConfirming(false)}>Cancel</button>
              </>
            ) : (
              <button type="button" className="btn btn-small" title={words.forgetTitle}
                onClick={() => forget.setConfirming(true)}>{words.forget}</button>
            )}
          </span>
        )}
      </div>
      <div className="mv-prov">
        <span className="mv-kind">{d.kindLabel}</span> · {source}
        {d.noteDate ? (
          <> · <span title={`Source note ${dateSourceWords(memory.noteDateSource)}: ${memory.noteDate}`}>{d.noteDate}</span></>
        ) : age ? <> · <span>{age}</span></> : null}
      </div>
      {open && (
        <div className="mv-more" onClick={stop}>
          {Array.isArray(memory.entities) && memory.entities.length > 0 && <div>{words.about}{memory.entities.join(", ")}</div>}
          {d.noteDate && <div>{dateSentence(d.noteDate, memory.noteDateSource)}</div>}
          {facts.length > 0 && <div>{facts.join(" · ")}</div>}
          {!d.company && memory.sourcePath && onHide && (
            <button type="button" className="btn-link" title={words.hideTitle} onClick={() => onHide(memory)}>{words.hide}</button>
          )}
          {d.company && <div className="muted">{words.company}</div>}
        </div>
      )}
    </>
  );
}

export function MemoryCard(props: RowProps) {
  const [open, setOpen] = useState(false);
  const forget = useForget(props.memory, props.onForget);
  const d = describe(props.memory, !!props.dim);
  return (
    <div className={`mv-card${props.dim ? " dim" : ""}${d.company ? " company" : ""}`} title={open ? undefined : "Click for details"}
      onClick={() => setOpen(!open)} onMouseLeave={() => forget.setConfirming(false)} data-memory-id={String(props.memory.id ?? "")}>
      <MemoryBody {...props} words={CARD_WORDS} open={open} forget={forget} />
    </div>
  );
}

export function MemoryRow(props: RowProps) {
  const [open, setOpen] = useState(false);
  const forget = useForget(props.memory, props.onForget);
  const d = describe(props.memory, !!props.dim);
  return (
    <div className={`mv-row${props.dim ? " dim" : ""}${d.company ? " company" : ""}`} role="button" tabIndex={0}
      aria-expanded={open} onClick={() => setOpen(!open)} onKeyDown={(e) => e.key === "Enter" && setOpen(!open)}
      onMouseLeave={() => forget.setConfirming(false)} data-memory-id={String(props.memory.id ?? "")}>
      <MemoryBody {...props} words={ROW_WORDS} open={open} forget={forget} />
    </div>
  );
}
