// The relation between two entities that one memory names, from the words
// between them, without a model; "related_to" when no words say more.
const RELATION_WORDS = [
  [/\b(?:works?|worked|working) (?:at|for)\b|\bjoined\b|\bemployed by\b/i, "works_at"],
  [/\b(?:co-?)?found(?:ed|er of|s)\b/i, "founder_of"],
  [/\b(?:works?|worked|working) on\b|\bleads?\b|\bbuilds?\b/i, "works_on"],
  [/\bbuilt (?:with|on)\b/i, "built_with"],
  [/\bintegrates? with\b/i, "integrates_with"],
  [/\b(?:uses|using|used)\b/i, "uses"],
  [/\bpart of\b|\bbelongs to\b/i, "part_of"],
  [/\bmember of\b/i, "member_of"],
  [/\b(?:client|customer) of\b/i, "client_of"],
  [/\bcompet(?:es|itor of|ing) with\b|\brival\b/i, "competitor_of"],
  [/\binvested in\b/i, "invested_in"],
  [/\b(?:located|based) in\b/i, "located_in"],
  [/\bemploys\b|\bhired\b/i, "employs"],
  [/\bcreated by\b|\bmade by\b/i, "created_by"],
];

const escaped = (name) => name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

// Where a name stands in a text as a whole word (any letter case), or -1:
// "AI" is not found inside "said".
export function nameAt(text, name) {
  const lowered = text.toLowerCase();
  const needle = name.toLowerCase();
  // Lower-casing that changes a length (a dotted capital I) would shift the
  // places found: such texts go through the slower pattern.
  if (lowered.length !== text.length || needle.length !== name.length) return text.search(namePattern(name));
  if (needle === "") return -1;
  for (let at = lowered.indexOf(needle); at >= 0; at = lowered.indexOf(needle, at + 1)) {
    const before = at === 0 ? "" : String.fromCodePoint(lowered.codePointAt(at - 1 - (isLowSurrogate(lowered, at - 1) ? 1 : 0)));
    const after = lowered.codePointAt(at + needle.length);
    if (!WORD_CHAR.test(before) && (after === undefined || !WORD_CHAR.test(String.fromCodePoint(after)))) return at;
  }
  return -1;
}

const WORD_CHAR = /^[\p{L}\p{N}]$/u;

function isLowSurrogate(text, at) {
  const code = text.charCodeAt(at);
  return at > 0 && code >= 0xdc00 && code <= 0xdfff;
}

function namePattern(name) {
  return new RegExp(`(?<![\\p{L}\\p{N}])${escaped(name)}(?![\\p{L}\\p{N}])`, "iu");
}

// { from, to, relation } for two names in the order the text gives them.
export function relationBetween(text, a, b, { people = false } = {}) {
  const at = nameAt(text, a);
  const bt = nameAt(text, b);
  if (at < 0 || bt < 0) return { from: a, to: b, relation: "related_to" };
  const [first, second, start, end] = at <= bt ? [a, b, at + a.length, bt] : [b, a, bt + b.length, at];
  // Verbs between two people say what one does, not how the two relate.
  if (people) return { from: first, to: second, relation: "related_to" };
  const between = text.slice(start, Math.max(start, end));
  const found = RELATION_WORDS.find(([pattern]) => pattern.test(between));
  return { from: first, to: second, relation: found ? found[1] : "related_to" };
}

// The relations of the names one memory gives, between names next to each
// other only: in "Ada leads the launch with Grace", "leads" ties Ada to the
// launch, not to Grace.
export function adjacentRelations(text, names) {
  const placed = names.map((entry) => ({ ...entry, at: nameAt(text, entry.name) }))
    .filter((entry) => entry.at >= 0).sort((x, y) => x.at - y.at);
  const out = [];
  for (let i = 0; i + 1 < placed.length; i += 1) {
    const [a, b] = [placed[i], placed[i + 1]];
    out.push(relationBetween(text, a.name, b.name, { people: a.type === "person" && b.type === "person" }));
  }
  return out;
}
