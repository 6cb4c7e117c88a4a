// The one secret rule for everything that leaves the machine. Our server
// leaves secrets out of share codes, setup exports and team shares with it,
// and the team server refuses what still carries one with the same rule, so
// the two can never disagree on what a secret is. The patterns themselves
// are data, in secret_rule.json beside this file.
import fs from "node:fs";

const RULE = JSON.parse(fs.readFileSync(new URL("./secret_rule.json", import.meta.url), "utf8"));

const SECRET_NAME = new RegExp(RULE.secretName);
const PLACEHOLDER = new RegExp(RULE.placeholder);
const VALUE_PATTERNS = RULE.valuePatterns.map(([category, source]) => [category, new RegExp(source, "g")]);
const ASSIGNMENT = new RegExp(RULE.assignment, "g");
const URL_FORM = new RegExp(RULE.url, "gi");
const SECRET_QUERY_NAME = new RegExp(RULE.secretQueryName, "i");
const RUN = new RegExp(RULE.generatedRun.pattern, "g");
const NOT_GENERATED = RULE.generatedRun.notGenerated.map((source) => new RegExp(source));
const WHOLE_VALUE_MEMBERS = new Set(RULE.wholeValueMembers);

// accessToken, ACCESS_TOKEN, access-token and "access token" are one name.
function nameForm(name) {
  return String(name ?? "").replace(/([a-z0-9])([A-Z])/g, "$1_$2").toLowerCase().replace(/[\s.-]+/g, "_");
}

export function isSecretName(name) {
  return name !== null && name !== undefined && SECRET_NAME.test(nameForm(name));
}

function isPlaceholder(value) {
  return value.trim() === "" || PLACEHOLDER.test(value);
}

function categoryOfName(name) {
  const form = nameForm(name);
  if (/pass|pwd|dsn|connection/.test(form)) return "password";
  if (/private/.test(form)) return "private key";
  if (/token|auth|cookie|session|sig|webhook/.test(form)) return "token";
  return "api key";
}

// Bits per character: generated keys spread over their alphabet, words and
// dated names repeat their letters.
function entropy(text) {
  const counts = new Map();
  for (const char of text) counts.set(char, (counts.get(char) ?? 0) + 1);
  let bits = 0;
  for (const count of counts.values()) {
    const share = count / text.length;
    bits -= share * Math.log2(share);
  }
  return bits;
}

function looksGenerated(run) {
  return !NOT_GENERATED.some((pattern) => pattern.test(run)) && entropy(run) >= RULE.generatedRun.minEntropy;
}

// A URL without the password of its user part and without the values of
// query members named like secrets; the path stays, since document ids and
// digests in paths are addresses, not keys.
function scrubUrl(url, found) {
  let out = url.replace(/^([a-z][a-z0-9+.-]*:\/\/)[^/?#@\s]*:[^/?#@\s]*@/i, (_all, scheme) => {
    found.push("password");
    return scheme;
  });
  out = out.replace(/([?&])([^=&#]+)=([^&#]*)/g, (all, mark, name, value) => {
    let decoded = name;
    try {
      decoded = decodeURIComponent(name);
    } catch {
      // A malformed escape is judged as written.
    }
    if (value === "" || isPlaceholder(value) || !(isSecretName(decoded) || SECRET_QUERY_NAME.test(decoded))) return all;
    found.push(categoryOfName(decoded));
    return `${mark}${name}=`;
  });
  return out;
}

function urlSpans(text) {
  return [...text.matchAll(URL_FORM)].map((match) => [match.index, match.index + match[0].length]);
}

// The text with every secret span taken out, and the kind of each.
export function scrubText(text) {
  const found = [];
  let out = text.replace(URL_FORM, (url) => scrubUrl(url, found));
  for (const [category, pattern] of VALUE_PATTERNS) {
    out = out.replace(pattern, () => {
      found.push(category);
      return "";
    });
  }
  out = out.replace(ASSIGNMENT, (all, name, value) => {
    if (!isSecretName(name) || !/\d/.test(value) || isPlaceholder(value)) return all;
    found.push(categoryOfName(name));
    return all.slice(0, all.length - value.length);
  });
  const spans = urlSpans(out);
  out = out.replace(RUN, (run, offset) => {
    if (spans.some(([start, end]) => offset < end && offset + run.length > start) || !looksGenerated(run)) return run;
    found.push("api key");
    return "";
  });
  return { text: out, found };
}

function leftOutAt(where, categories, leftOut) {
  for (const category of categories) leftOut.push({ path: where, category });
}

function walk(value, name, where, wholeValues, leftOut) {
  if (typeof value === "string") {
    if (isPlaceholder(value)) return value;
    if (wholeValues || isSecretName(name)) {
      const inner = scrubText(value).found;
      leftOutAt(where, inner.length > 0 ? [...new Set(inner)] : [categoryOfName(name)], leftOut);
      return "";
    }
    const { text, found } = scrubText(value);
    leftOutAt(where, found, leftOut);
    return text;
  }
  if (Array.isArray(value)) return value.map((element, index) => walk(element, name, `${where}[${index}]`, wholeValues, leftOut));
  if (value !== null && typeof value === "object") {
    const kept = {};
    for (const [key, member] of Object.entries(value)) {
      const inner = where === "" ? key : `${where}.${key}`;
      const whole = wholeValues || (WHOLE_VALUE_MEMBERS.has(key) && member !== null && typeof member === "object");
      kept[key] = walk(member, key, inner, whole, leftOut);
    }
    return kept;
  }
  return value;
}

// A copy of a JSON value with every secret emptied: each value of an MCP
// server's `env` and `headers`, each value of a member named like a secret,
// and each secret span in other text. `leftOut` says where and what kind.
export function withoutSecrets(value) {
  const leftOut = [];
  return { value: walk(value, null, "", false, leftOut), leftOut };
}

// The kinds of secret a value carries, sorted; empty when it carries none.
export function secretCategories(value) {
  return [...new Set(withoutSecrets(value).leftOut.map((entry) => entry.category))].sort();
}

// Whether one named value would be left out.
export function looksSecret(value, name = null) {
  if (typeof value !== "string" || isPlaceholder(value)) return false;
  return isSecretName(name) || scrubText(value).found.length > 0;
}
