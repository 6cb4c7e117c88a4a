// Secrets in text brought over from other AI apps: keys, tokens, passwords
// and private keys are cut out before anything is shown or saved, and
// counted by kind so the user knows to add fresh ones by hand.
const PATTERNS = [
  ["private key", /-----BEGIN [A-Z ]*PRIVATE KEY-----[\s\S]*?-----END [A-Z ]*PRIVATE KEY-----/g],
  ["API key", /\bsk-[A-Za-z0-9_-]{16,}/g],
  ["API key", /\bAIza[0-9A-Za-z_-]{35}/g],
  ["GitHub token", /\b(?:gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,})/g],
  ["Slack token", /\bxox[abposr]-[A-Za-z0-9-]{10,}/g],
  ["AWS key", /\bAKIA[0-9A-Z]{16}\b/g],
  ["Tavro key", /\btvk_[A-Za-z0-9_-]{8,}/g],
  ["token", /\beyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}/g],
  ["token", /\bBearer\s+[A-Za-z0-9._~+/=-]{16,}/g],
];

// "NAME=value" and "name: value" where the name says what the value is.
const ASSIGNMENT = /\b([A-Za-z][A-Za-z0-9_.-]*)(\s*[:=]\s*)(["']?)([^\s"'`,;]{6,})\3/g;
const NAMED = [
  ["password", /(passw(or)?d|pwd)$/i],
  ["token", /token$/i],
  ["secret", /secret$/i],
  ["API key", /(api[_-]?key|access[_-]?key|private[_-]?key|^key)$/i],
];
// Values that only stand in for a secret: placeholders and variables.
const PLACEHOLDER = /^(<.*>|\$\{?[A-Za-z_][A-Za-z0-9_]*\}?|x{3,}|\*{3,}|\.{3,}|your[_-].*|changeme|\[removed)$/i;

export const REMOVED = "[removed secret]";

// { text, count, kinds } of `text` with every secret replaced by a marker.
export function stripSecrets(text) {
  const kinds = {};
  let count = 0;
  const found = (kind) => {
    kinds[kind] = (kinds[kind] ?? 0) + 1;
    count += 1;
  };
  let out = String(text ?? "").replace(ASSIGNMENT, (whole, name, sign, quote, value) => {
    const named = NAMED.find(([, pattern]) => pattern.test(name));
    if (!named || PLACEHOLDER.test(value)) return whole;
    found(named[0]);
    return `${name}${sign}${quote}${REMOVED}${quote}`;
  });
  for (const [kind, pattern] of PATTERNS)
    out = out.replace(pattern, () => {
      found(kind);
      return REMOVED;
    });
  return { text: out, count, kinds };
}

// `text` stripped, its secrets added to `total`.
export function stripInto(total, text) {
  const stripped = stripSecrets(text);
  addSecrets(total, stripped);
  return stripped.text;
}

// The secrets of several stripped texts together.
export function addSecrets(total, part) {
  total.count += part.count;
  for (const [kind, n] of Object.entries(part.kinds)) total.kinds[kind] = (total.kinds[kind] ?? 0) + n;
  return total;
}
