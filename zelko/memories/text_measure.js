// The counts the plain extractor takes of every sentence it reads (words,
// the share of letters, the case of a first letter) and the keys that
// memories are compared by, each walked once over the sentence with the
// Unicode classes of each character looked up in a table, instead of
// patterns run over it again and again. The table is built from
// the same Unicode properties the patterns name, on first use.
const SPACE = 1;
const UNSPACED = 2;
const LETTER = 4;
const MARK = 8;
const NUMBER = 16;
const UPPER = 32;
const LOWER = 64;
const PUNCTUATION = 128;
const WORDLIKE = 256;

const CLASSES = [
  [/\s/u, SPACE],
  // Scripts written without spaces: two characters make about one word.
  [/[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Thai}\p{Script=Lao}\p{Script=Khmer}\p{Script=Myanmar}\p{Script=Tibetan}]/u, UNSPACED],
  [/\p{L}/u, LETTER],
  [/\p{M}/u, MARK],
  [/\p{N}/u, NUMBER],
  [/\p{Lu}/u, UPPER],
  [/\p{Ll}/u, LOWER],
  [/\p{P}/u, PUNCTUATION],
  // What a search word is made of.
  [/[\p{Alphabetic}\p{N}]/u, WORDLIKE],
];

function classify(character) {
  let kind = 0;
  for (const [pattern, bit] of CLASSES) if (pattern.test(character)) kind |= bit;
  return kind;
}

let basic = null;
const astral = new Map();

// Builds the table now (about 60 ms) rather than on first use, so that a
// writer holding the database's write lock never builds it.
export function basicTable() {
  if (basic === null) {
    basic = new Uint16Array(0x10000);
    for (let unit = 0; unit < 0x10000; unit += 1) basic[unit] = classify(String.fromCharCode(unit));
  }
  return basic;
}

function astralKind(point) {
  let kind = astral.get(point);
  if (kind === undefined) astral.set(point, (kind = classify(String.fromCodePoint(point))));
  return kind;
}

// Above the classes: the character takes two UTF-16 units.
const PAIR = 1 << 16;

// The classes of the character that starts at `at`, as a pattern with the
// u flag reads characters (a lone surrogate is a character of its own).
// Each measure walks the text with it in a loop of its own, which runs over
// every sentence a build reads.
function characterAt(text, at, table) {
  const unit = text.charCodeAt(at);
  if (unit >= 0xd800 && unit <= 0xdbff && at + 1 < text.length) {
    const low = text.charCodeAt(at + 1);
    if (low >= 0xdc00 && low <= 0xdfff) return astralKind((unit - 0xd800) * 0x400 + (low - 0xdc00) + 0x10000) | PAIR;
  }
  return table[unit];
}

const width = (kind) => (kind & PAIR ? 2 : 1);

// Words as a reader counts them: space-separated words that hold a letter or
// a number, and for scripts written without spaces, one word per two
// characters (which also part the words around them).
export function wordCount(text) {
  const table = basicTable();
  let unspaced = 0;
  let words = 0;
  let counts = false;
  for (let i = 0; i < text.length;) {
    const kind = characterAt(text, i, table);
    if (kind & (SPACE | UNSPACED)) {
      if (kind & UNSPACED) unspaced += 1;
      if (counts) words += 1;
      counts = false;
    } else if (kind & (LETTER | NUMBER)) {
      counts = true;
    }
    i += width(kind);
  }
  if (counts) words += 1;
  return words + Math.ceil(unspaced / 2);
}

// Letters and marks among the characters that are not white space, as a
// share of those characters' UTF-16 length.
export function letterShare(text) {
  const table = basicTable();
  let visible = 0;
  let letters = 0;
  for (let i = 0; i < text.length;) {
    const kind = characterAt(text, i, table);
    i += width(kind);
    if (kind & SPACE) continue;
    visible += width(kind);
    if (kind & (LETTER | MARK)) letters += 1;
  }
  return visible === 0 ? 0 : letters / visible;
}

// The case of the text's first character: "upper", "lower" or null.
export function firstCase(text) {
  if (text === "") return null;
  const kind = characterAt(text, 0, basicTable());
  return kind & UPPER ? "upper" : kind & LOWER ? "lower" : null;
}

// Whether the first letter of the text, wherever it stands, is a lower-case one.
export function firstLetterLower(text) {
  const table = basicTable();
  for (let i = 0; i < text.length;) {
    const kind = characterAt(text, i, table);
    if (kind & LETTER) return (kind & LOWER) !== 0;
    i += width(kind);
  }
  return false;
}

// The runs of characters whose classes meet `mask` (or, with `outside`,
// do not), joined by single spaces. The runs are joined at once, into one
// flat string: these are keys of maps and sets.
function joinedRuns(text, mask, outside) {
  const table = basicTable();
  const runs = [];
  let start = -1;
  for (let i = 0; i < text.length;) {
    const kind = characterAt(text, i, table);
    if (((kind & mask) === 0) === outside) {
      if (start === -1) start = i;
    } else if (start !== -1) {
      runs.push(text.slice(start, i));
      start = -1;
    }
    i += width(kind);
  }
  if (start !== -1) runs.push(text.slice(start));
  return runs.join(" ");
}

// The words of the text as search reads them (runs of letters, other
// alphabetic characters and numbers), joined by single spaces.
export function joinedWords(text) {
  return joinedRuns(text, WORDLIKE, false);
}

// The text with each run of punctuation and white space made one space, and
// none at either end.
export function withoutPunctuation(text) {
  return joinedRuns(text, PUNCTUATION | SPACE, true);
}
