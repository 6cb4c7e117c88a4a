// A block of code, one span per line; highlighted once its language has
// loaded, plain until then and when none is found.
import { useEffect, useState } from "react";
import { type HighlightedLines, highlightCode } from "./highlight";

type Props = { code: string; lang?: string | null; filename?: string | null; numbers?: boolean; className?: string };

export function CodeView({ code, lang = null, filename = null, numbers = false, className = "" }: Props) {
  const text = code.replace(/\n$/, "");
  const [tokens, setTokens] = useState<{ text: string; lines: HighlightedLines } | null>(null);
  useEffect(() => {
    let current = true;
    highlightCode(text, lang, filename).then((lines) => current && setTokens(lines ? { text, lines } : null), () => {});
    return () => {
      current = false;
    };
  }, [text, lang, filename]);
  const lines = tokens?.text === text ? tokens.lines : null;
  return (
    <pre className={["pv-code", numbers ? "numbered" : "", className].filter(Boolean).join(" ")} data-lang={lang ?? undefined}>
      {lines
        ? lines.map((line, i) => (
          <span key={i} className="pv-line">
            {line.map(([t, cls], j) => (cls ? <span key={j} className={cls}>{t}</span> : t))}{"\n"}
          </span>
        ))
        : text.split("\n").map((line, i) => <span key={i} className="pv-line">{line}{"\n"}</span>)}
    </pre>
  );
}
