// The composer's mic button: speech goes into the message box as it is
// recognised. The recorder loads on first use.
import { type MutableRefObject, useEffect, useRef, useState } from "react";
import type { DictationHandle, DictationUpdate } from "../../connectors/dictation/startDictation";

export type DictationControl = { drop: () => void };
type Props = {
  text: string;
  setText: (text: string) => void;
  onNotice: (notice: string) => void;
  /** A new value (another bot) cancels a running dictation. */
  resetKey: string | undefined;
  control: MutableRefObject<DictationControl | null>;
};

export function withHeard(base: string, heard: string): string {
  if (heard === "") return base;
  return base === "" || /\s$/.test(base) ? `${base}${heard}` : `${base} ${heard}`;
}

const ownMessage = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

export function DictateButton({ text, setText, onNotice, resetKey, control }: Props) {
  const [on, setOn] = useState(false);
  const handle = useRef<DictationHandle | null>(null);
  const session = useRef(0);
  const textNow = useRef(text);
  textNow.current = text;
  const base = useRef("");
  const taken = useRef("");
  const written = useRef<string | null>(null);
  const heardFinal = useRef("");

  const apply = (finalText: string, interim: string) => {
    if (written.current !== null && textNow.current !== written.current) {
      // The user typed meanwhile: their text is the new base, and what was heard so far is in it.
      base.current = textNow.current;
      taken.current = heardFinal.current;
    }
    heardFinal.current = finalText;
    const fresh = finalText.startsWith(taken.current) ? finalText.slice(taken.current.length).trim() : finalText;
    const next = withHeard(base.current, [fresh, interim].filter((part) => part !== "").join(" "));
    written.current = next;
    textNow.current = next;
    setText(next);
  };

  const end = () => {
    session.current += 1;
    handle.current = null;
    written.current = null;
    setOn(false);
  };
  const cancel = () => {
    handle.current?.cancel();
    end();
  };

  useEffect(() => cancel, [resetKey]);
  control.current = { drop: cancel };

  const start = async () => {
    const mine = ++session.current;
    base.current = textNow.current.trim();
    taken.current = "";
    heardFinal.current = "";
    written.current = null;
    setOn(true);
    try {
      const { startDictation } = await import("../../connectors/dictation/startDictation");
      const started = await startDictation({
        onUpdate: ({ finalText, interim }: DictationUpdate) => {
          if (session.current === mine) apply(finalText, interim);
        },
        onError: (error, finalText) => {
          if (session.current !== mine) return;
          apply(finalText, "");
          end();
          onNotice(ownMessage(error, "Voice stopped. Try the mic again."));
        },
      });
      if (session.current !== mine) started.cancel();
      else handle.current = started;
    } catch (error) {
      if (session.current !== mine) return;
      end();
      onNotice(ownMessage(error, "The microphone did not start."));
    }
  };

  const stop = async () => {
    const running = handle.current;
    const mine = session.current;
    if (running === null) return;
    try {
      const finalText = await running.stop();
      if (session.current === mine) apply(finalText, "");
    } catch (error) {
      if (session.current === mine) onNotice(ownMessage(error, "Voice stopped before it could hear you."));
    }
    if (session.current === mine) end();
  };

  return (
    <button
      type="button"
      className={`c-switch${on ? " on" : ""}`}
      aria-pressed={on}
      aria-label={on ? "Stop dictation" : "Dictate"}
      title={on ? "Stop dictation" : "Dictate"}
      onClick={() => void (on ? stop() : start())}
    >
      🎙
    </button>
  );
}
