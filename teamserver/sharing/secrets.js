// Values that look like keys, tokens, passwords or private keys. Anything
// shared with a team is checked against these before it is kept; an item with
// such a value is refused whole, so no part of a secret reaches the team.
const PATTERNS = [
  ["private key", /-----BEGIN [A-Z ]*PRIVATE KEY-----/],
  ["api key", /\bsk-(?:ant-|proj-)?[A-Za-z0-9_-]{20,}/],
  ["api key", /\bAKIA[0-9A-Z]{16}\b/],
  ["api key", /\bAIza[0-9A-Za-z_-]{35}\b/],
  ["token", /\b(?:ghp|gho|ghu|ghs|ghr)_[A-Za-z0-9]{30,}\b|\bgithub_pat_[A-Za-z0-9_]{30,}/],
  ["token", /\bxox[abprs]-[A-Za-z0-9-]{10,}/],
  ["token", /\beyJ[A-Za-z0-9_-]{8,}\.eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}/],
  ["token", /\bBearer\s+[A-Za-z0-9._~+/-]{16,}/i],
  ["password", /\b[a-z][a-z0-9+.-]*:\/\/[^\s:/@]+:[^\s@/]{3,}@/i],
  ["api key", /(?:api[_-]?key|secret|token|password|passwd|authorization)["']?\s*[:=]\s*["']?(?=[^\s"']*\d)[A-Za-z0-9_\-./+=]{8,}/i],
];

// A long unbroken run of letters and digits mixed is how most generated keys look.
const KEY_RUN = /[A-Za-z0-9+/_-]{32,}/g;

const SECRET_NAME = /(?:key|secret|token|password|passwd|credential|auth)/i;

function runLooksGenerated(text) {
  for (const run of text.match(KEY_RUN) ?? []) if (/[0-9]/.test(run) && /[A-Za-z]/.test(run)) return true;
  return false;
}

function textCategories(text, found) {
  for (const [category, pattern] of PATTERNS) if (pattern.test(text)) found.add(category);
  if (runLooksGenerated(text)) found.add("api key");
}

function walk(value, name, found) {
  if (typeof value === "string") {
    textCategories(value, found);
    const placeholder = /^\$\{[^}]*\}$|^<[^>]*>$|^$/.test(value.trim());
    if (name && SECRET_NAME.test(name) && !placeholder && value.trim().length >= 8) found.add("api key");
  } else if (Array.isArray(value)) {
    for (const entry of value) walk(entry, null, found);
  } else if (value && typeof value === "object") {
    for (const [key, entry] of Object.entries(value)) walk(entry, key, found);
  }
}

// The kinds of secret found in a value (empty when none).
export function secretCategories(value) {
  const found = new Set();
  walk(value, null, found);
  return [...found].sort();
}
