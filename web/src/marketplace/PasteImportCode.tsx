// A field for an import code someone sent, or the whole import link: the
// shared-setup dialog opens it as it opens a clicked link.
import { useState } from "react";
import { PAGE_EVENTS, sendPageEvent } from "../api/pageEvents";

const LINK = /^tavro:\/\/import\?(?:[^#]*&)?code=([A-Za-z0-9_-]+)/;

// The code itself, from a pasted code or link; blank when it holds none.
export function codeFromPaste(text: string): string {
  const trimmed = text.trim();
  const link = LINK.exec(trimmed);
  if (link) return link[1];
  return /^[A-Za-z0-9_-]+$/.test(trimmed) ? trimmed : "";
}

export function PasteImportCode() {
  const [text, setText] = useState("");
  const [wrong, setWrong] = useState(false);
  const open = () => {
    const code = codeFromPaste(text);
    setWrong(code === "");
    if (code === "") return;
    sendPageEvent(PAGE_EVENTS.importCode, { code });
    setText("");
  };
  return (
    <form className="mk-row mk-field" onSubmit={(e) => { e.preventDefault(); open(); }}>
      <label className="mk-push">Paste an import code
        <input value={text} placeholder="tp1-… or tavro://import?code=…" onChange={(e) => { setText(e.target.value); setWrong(false); }} />
      </label>
      <button type="submit" className="btn" disabled={text.trim() === ""}>Open</button>
      {wrong && <p role="alert">That is not an import code. Paste the code or the whole link you were sent.</p>}
    </form>
  );
}
