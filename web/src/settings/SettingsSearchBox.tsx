// The search field of the settings navigation and the list of what it found.
import { type KeyboardEvent, type RefObject, useEffect, useState } from "react";
import { parentOf, settingsLabel } from "./settingsIndex";
import type { SearchEntry } from "./settingsSearch";

export function resultLine(entry: SearchEntry): string {
  if (entry.kind === "setting") return settingsLabel(entry.section);
  const parent = parentOf(entry.section);
  return parent ? `${settingsLabel(parent)} page` : "Page";
}

export function SettingsSearchBox({ query, setQuery, results, onPick, field }: {
  query: string;
  setQuery: (q: string) => void;
  results: SearchEntry[];
  onPick: (entry: SearchEntry) => void;
  field: RefObject<HTMLInputElement | null>;
}) {
  const [lit, setLit] = useState(0);
  useEffect(() => setLit(0), [query]);
  const shown = query !== "";

  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      setLit((i) => Math.min(i + 1, Math.max(results.length - 1, 0)));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      setLit((i) => Math.max(i - 1, 0));
    } else if (e.key === "Enter") {
      const entry = results[lit];
      if (entry) {
        e.preventDefault();
        onPick(entry);
      }
    } else if (e.key === "Escape" && query !== "") {
      e.preventDefault();
      e.stopPropagation();
      setQuery("");
    }
  };

  return (
    <div className="b-set-search">
      <div className="b-set-field">
        <input ref={field} type="text" role="combobox" aria-label="Search settings" placeholder="Search settings"
          aria-expanded={shown} aria-controls="b-set-found" aria-autocomplete="list"
          aria-activedescendant={shown && results[lit] ? `b-set-found-${lit}` : undefined}
          value={query} onChange={(e) => setQuery(e.target.value)} onKeyDown={onKey} />
        {shown ? (
          <button type="button" className="b-set-clear" aria-label="Clear search" onClick={() => {
            setQuery("");
            field.current?.focus();
          }}>×</button>
        ) : (
          <kbd className="b-set-hint" aria-hidden="true">/</kbd>
        )}
      </div>
      {shown && (
        <ul id="b-set-found" className="b-set-found" role="listbox" aria-label="Settings found">
          {results.length === 0 ? (
            <li className="b-set-none">{`Nothing matches “${query}”. Try a shorter word.`}</li>
          ) : results.map((entry, i) => (
            <li key={`${entry.kind}:${entry.section}:${entry.label}`} id={`b-set-found-${i}`} role="option"
              aria-selected={i === lit} className={i === lit ? "lit" : ""}
              onMouseEnter={() => setLit(i)} onMouseDown={(e) => e.preventDefault()} onClick={() => onPick(entry)}>
              <span className="b-set-found-label">{entry.label}</span>
              <span className="b-set-found-line">{resultLine(entry)}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
