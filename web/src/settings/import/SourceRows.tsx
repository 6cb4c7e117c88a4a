// The apps a bot can be brought over from, one row each.
import { AiLogo } from "../../ui";
import { rowLine, rowTitle, SOURCES, type SourceId } from "./importText";

export function SourceRows({ chosen, choose }: { chosen: SourceId | null; choose: (id: SourceId) => void }) {
  return (
    <div className="imp-sources">
      {SOURCES.map((s) => (
        <div key={s.id} className="b-row imp-source">
          <AiLogo ai={s.logo} size={22} />
          <div className="b-row-text">
            <div className="b-row-title">{rowTitle(s)}</div>
            <div className="b-row-line">{rowLine(s)}</div>
          </div>
          <div className="b-row-end">
            <button type="button" className={chosen === s.id ? "btn" : "btn btn-primary"} aria-pressed={chosen === s.id}
              aria-label={`${chosen === s.id ? "Open" : "Choose"} ${rowTitle(s)}`} onClick={() => choose(s.id)}>
              {chosen === s.id ? "Open" : "Choose"}
            </button>
          </div>
        </div>
      ))}
    </div>
  );
}
