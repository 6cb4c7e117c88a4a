// What a website is to the user: one chip per relation, and their own words.
import type { RelationOption } from "./websiteTexts";

type Props = {
  options: RelationOption[];
  chosen: string | null;
  onChoose: (id: string) => void;
  words: string;
  onWords: (words: string) => void;
};

export function RelationPicker({ options, chosen, onChoose, words, onWords }: Props) {
  const hint = options.find((option) => option.id === chosen)?.hint;
  return (
    <div className="relation-picker">
      <div>What is this site to you?</div>
      <div className="chip-row">
        {options.map((option) => (
          <button
            key={option.id}
            type="button"
            className="relation-chip"
            aria-pressed={option.id === chosen}
            title={option.hint}
            onClick={() => onChoose(option.id)}
          >
            {option.label}
          </button>
        ))}
      </div>
      {hint && <div className="dim small">{hint}</div>}
      <input
        className="input"
        aria-label="Relation in your own words"
        placeholder="Optional: a sentence in your own words, e.g. I'm the founder"
        value={words}
        onChange={(event) => onWords(event.target.value)}
      />
    </div>
  );
}
