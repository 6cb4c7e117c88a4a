// The six boxes of an e-mailed code. The code is one text without gaps: box n
// shows its n-th digit, typing or pasting writes digits from box n on, and
// emptying a box closes the gap.
import { type ClipboardEvent, type KeyboardEvent, useRef } from "react";

export const CODE_LENGTH = 6;

/** The code after `input` went into box `index`, and the box to focus then. */
export function enterDigits(code: string, index: number, input: string): { code: string; focus: number } {
  const digits = input.replace(/\D/g, "").slice(0, CODE_LENGTH);
  if (digits === "") return { code: code.slice(0, index) + code.slice(index + 1), focus: index };
  const start = Math.min(index, code.length);
  const chars = code.split("");
  [...digits].forEach((digit, k) => {
    chars[start + k] = digit;
  });
  return { code: chars.join("").slice(0, CODE_LENGTH), focus: Math.min(start + digits.length, CODE_LENGTH - 1) };
}

type Props = { code: string; disabled: boolean; onChange: (code: string) => void; onSubmit: () => void };

export function CodeBoxes({ code, disabled, onChange, onSubmit }: Props) {
  const boxes = useRef<(HTMLInputElement | null)[]>([]);
  const focusBox = (index: number) => boxes.current[Math.max(0, Math.min(index, CODE_LENGTH - 1))]?.focus();

  const enter = (index: number, input: string) => {
    const next = enterDigits(code, index, input);
    onChange(next.code);
    if (/\d/.test(input)) requestAnimationFrame(() => focusBox(next.focus));
  };

  // A box that holds a digit gets the new one beside it: keep only what was typed.
  const typed = (index: number, value: string) => {
    const before = code[index] ?? "";
    return before !== "" && value.length === 2 ? value.replace(before, "") : value;
  };

  const paste = (index: number, event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    enter(index, event.clipboardData.getData("text"));
  };

  const key = (index: number, event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && code.length === CODE_LENGTH) {
      event.preventDefault();
      onSubmit();
    } else if (event.key === "Backspace" && (code[index] ?? "") === "" && index > 0) {
      event.preventDefault();
      focusBox(index - 1);
    } else if (event.key === "ArrowLeft") {
      event.preventDefault();
      focusBox(index - 1);
    } else if (event.key === "ArrowRight") {
      event.preventDefault();
      focusBox(index + 1);
    }
  };

  return (
    <div className="signin-code" role="group" aria-label="Enter the 6 digit code we emailed you">
      {Array.from({ length: CODE_LENGTH }, (_, index) => (
        <input
          key={index}
          ref={(element) => {
            boxes.current[index] = element;
          }}
          className="signin-code-box"
          inputMode="numeric"
          autoComplete={index === 0 ? "one-time-code" : "off"}
          autoFocus={index === 0}
          aria-label={`Code digit ${index + 1}`}
          value={code[index] ?? ""}
          disabled={disabled}
          onFocus={(event) => event.currentTarget.select()}
          onChange={(event) => enter(index, typed(index, event.currentTarget.value))}
          onPaste={(event) => paste(index, event)}
          onKeyDown={(event) => key(index, event)}
        />
      ))}
    </div>
  );
}
