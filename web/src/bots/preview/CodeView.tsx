// A block of code, one span per line.
type Props = { code: string; lang?: string | null; numbers?: boolean; className?: string };

export function CodeView({ code, lang = null, numbers = false, className = "" }: Props) {
  const lines = code.replace(/\n$/, "").split("\n");
  return (
    <pre className={["pv-code", numbers ? "numbered" : "", className].filter(Boolean).join(" ")} data-lang={lang ?? undefined}>
      {lines.map((line, i) => <span key={i} className="pv-line">{line}{"\n"}</span>)}
    </pre>
  );
}
