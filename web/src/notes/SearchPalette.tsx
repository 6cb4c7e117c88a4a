// The search palette: notes by keyword, by meaning or by tag, and a short
// list of actions that the query filters.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import "./palette.css";
import { Spinner } from "../ui";
import { hitFileName, hitMatchText, isSearchable, matchActions, type NoteHit, paletteTerm } from "./paletteQuery";

export type SearchPaletteProps = {
  root: string | null;
  onClose: () => void;
  go: (target: string) => void;
  openNote: (path: string) => void;
};

// Long enough to let a typist finish a word, short enough to feel immediate.
export const SEARCH_DEBOUNCE_MS = 90;
const RESULT_LIMIT = 6;

type SearchAnswer = { results?: NoteHit[]; semantic?: boolean } | null | undefined;

export function SearchPalette({ root, onClose, go, openNote }: SearchPaletteProps) {
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<NoteHit[]>([]);
  const [meaning, setMeaning] = useState(false);
  const [semanticAnswer, setSemanticAnswer] = useState(false);
  const [searching, setSearching] = useState(false);
  const latest = useRef(0);

  const { tag, term } = paletteTerm(query);
  const byMeaning = meaning && !tag;

  useEffect(() => {
    const request = ++latest.current;
    if (!isSearchable(term) || !root) {
      setResults([]);
      setSearching(false);
      return;
    }
    const timer = setTimeout(() => {
      setSearching(true);
      const search = byMeaning ? api.searchSemantic : api.searchNotes;
      search(root, term, RESULT_LIMIT).then(
        (answer: SearchAnswer) => {
          if (request !== latest.current) return;
          setResults(Array.isArray(answer?.results) ? answer.results : []);
          setSemanticAnswer(answer?.semantic === true);
          setSearching(false);
        },
        () => {
          if (request !== latest.current) return;
          setResults([]);
          setSearching(false);
        },
      );
    }, SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [term, byMeaning, tag, root]);

  const actions = matchActions(query);
  const head = tag ? "Tagged notes" : meaning && semanticAnswer ? "Notes by meaning · ✦ on-device AI" : "Notes";
  const choose = (run: () => void) => {
    run();
    onClose();
  };

  return (
    <div className="overlay palette-overlay" onMouseDown={(e) => e.target === e.currentTarget && onClose()}
      onKeyDown={(e) => e.key === "Escape" && onClose()}>
      <div className="overlay-card palette-card" role="dialog" aria-label="Search">
        <div className="palette-bar">
          <input className="palette-input" autoFocus value={query} aria-label="Search"
            placeholder={tag ? "Filter notes by tag…" : "Search notes, memories, actions…  (# for tags)"}
            onChange={(e) => setQuery(e.target.value)} />
          <button type="button" className={`chip${meaning ? " chip-on" : ""}`} title="Search by meaning (on-device AI)"
            aria-pressed={meaning} disabled={tag} style={tag ? { opacity: 0.4 } : undefined}
            onClick={() => setMeaning(!meaning)}>
            {meaning ? "✦ Meaning" : "Meaning"}
          </button>
        </div>
        {searching && byMeaning && results.length === 0 && (
          <p className="palette-wait"><Spinner /> Searching by meaning…</p>
        )}
        {results.length > 0 && (
          <section aria-label={head}>
            <h3 className="palette-head">{head}</h3>
            {results.map((hit, i) => (
              <button type="button" key={`${i}:${hit.path}`} className="palette-row" onClick={() => choose(() => openNote(hit.path))}>
                <b>{hit.title}</b>
                {hit.snippet && <span className="palette-snippet">{hit.snippet}</span>}
                <small className="palette-file">{hitFileName(hit)}{hitMatchText(hit, semanticAnswer)}</small>
              </button>
            ))}
          </section>
        )}
        {actions.length > 0 && (
          <section aria-label="Actions">
            <h3 className="palette-head">Actions</h3>
            {actions.map((action) => (
              <button type="button" key={action.label} className="palette-row"
                onClick={() => choose(() => go(action.target))}>
                {action.label}
              </button>
            ))}
          </section>
        )}
      </div>
    </div>
  );
}
