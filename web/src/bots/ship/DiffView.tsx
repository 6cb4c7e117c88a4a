// One file's change as a table of numbered lines, added and removed marked.
import { diffRows, type Hunk } from "./diffRows";

type DiffViewProps = { path: string; op: string; hunks?: Hunk[] | null; truncated?: boolean };

const SIGN = { "+": "+", "-": "−", " ": "" } as const;
const SPOKEN = { "+": "added", "-": "removed", " ": "" } as const;

export function DiffView({ path, op, hunks, truncated }: DiffViewProps) {
  if (!hunks) return null;
  if (hunks.length === 0) return <p className="sh-diff-empty">{op === "created" ? "An empty file." : "Only empty lines changed."}</p>;
  return (
    <div className="sh-diff">
      <table aria-label={`Changes in ${path}`}>
        <tbody>
          {diffRows(hunks).map((row, i) =>
            row.kind === "gap" ? (
              <tr key={i} className="sh-gap"><td colSpan={3} /></tr>
            ) : (
              <tr key={i} className={row.t === "+" ? "sh-add" : row.t === "-" ? "sh-del" : undefined}>
                <td className="sh-num">{row.n}</td>
                <td className="sh-sign">
                  <span aria-hidden="true">{SIGN[row.t]}</span>
                  {SPOKEN[row.t] && <span className="sr-only">{SPOKEN[row.t]}</span>}
                </td>
                <td className="sh-text">{row.s === "" ? " " : row.s}</td>
              </tr>
            ),
          )}
        </tbody>
      </table>
      {truncated && <p className="sh-diff-more">The rest of this diff is too long to show here.</p>}
    </div>
  );
}
