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

// { from, to, relation } for the two names in the order the text gives them.
export function relationBetween(text, a, b) {
  const lower = text.toLowerCase();
  const at = lower.indexOf(a.toLowerCase());
  const bt = lower.indexOf(b.toLowerCase());
  if (at < 0 || bt < 0) return { from: a, to: b, relation: "related_to" };
  const [first, second, start, end] = at <= bt ? [a, b, at + a.length, bt] : [b, a, bt + b.length, at];
  const between = text.slice(start, Math.max(start, end));
  const found = RELATION_WORDS.find(([pattern]) => pattern.test(between));
  return { from: first, to: second, relation: found ? found[1] : "related_to" };
}
