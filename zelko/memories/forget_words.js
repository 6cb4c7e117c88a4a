// The word rule of forgetting: which words of a topic count, and whether a
// memory or a note line mentions them. A word counts only whole, so "part"
// never finds "partners".
import { lower, words } from "../notes/words.js";

const SHORT = 3;

// The topic's words longer than three characters, as the review lists
// them; a topic of short words only keeps all of them.
export function topicWords(topic) {
  const all = [...new Set(words(lower(topic)))];
  const long = all.filter((w) => [...w].length > SHORT);
  return long.length > 0 ? long : all;
}

function escape(word) {
  return word.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

// A test of a text against the words, at word boundaries in any letter case.
export function topicMatcher(list) {
  if (list.length === 0) return () => false;
  const pattern = new RegExp(`(?<![\\p{Alphabetic}\\p{N}])(?:${list.map(escape).join("|")})(?![\\p{Alphabetic}\\p{N}])`, "iu");
  return (text) => pattern.test(text ?? "");
}
