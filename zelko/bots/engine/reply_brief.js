// The short brief above a long reply, which the chat shows with the full
// answer folded under "Details". The model chosen under Small jobs writes it
// after the run; without one the bot's own model writes it into its reply,
// before a [[details]] line, as it is told to.
export const LONG_REPLY_CHARS = 1200;

export const OWN_BRIEF_INSTRUCTION =
  "When your answer runs long (several paragraphs, a list of findings, a long log), begin it with a brief of one to three " +
  "sentences that says what matters, then a line holding only [[details]], then the full answer. Keep short answers as they are.";

const DETAILS_MARKER = /[ \t]*\[\[\s*details\s*\]\][ \t]*/gi;

// The brief and the details of a finished reply, split at its last
// [[details]] marker as the chat splits a reply while it streams; a reply
// without one has no brief.
export function splitBrief(text) {
  const markers = [...String(text).matchAll(DETAILS_MARKER)];
  if (markers.length === 0) return { brief: null, details: text };
  const last = markers.at(-1);
  const brief = text.slice(0, last.index).replace(DETAILS_MARKER, "").trim();
  const details = text.slice(last.index + last[0].length).replace(DETAILS_MARKER, "").trim();
  return { brief: brief === "" ? null : brief, details };
}
