// What looks like a credential: a member named like one, or a value shaped
// like a provider key, a token or a private key. Shared setups leave these out.
const SECRET_NAME = /(^|[_-])(api[_-]?key|access[_-]?key|token|secret|password|passwd|credentials?|authorization|private[_-]?key)$/;
const SECRET_VALUE = [
  /\bsk-[A-Za-z0-9_-]{16,}/,
  /\bgh[pousr]_[A-Za-z0-9]{20,}/,
  /\bxox[abprs]-[A-Za-z0-9-]{10,}/,
  /\bAKIA[0-9A-Z]{16}\b/,
  /\bAIza[0-9A-Za-z_-]{30,}/,
  /\bBearer\s+[A-Za-z0-9._~+/-]{16,}/i,
  /-----BEGIN [A-Z ]*PRIVATE KEY-----/,
  /\beyJ[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}/,
];

export function looksSecret(value, name = "") {
  if (typeof value !== "string" || value === "") return false;
  // accessToken, ACCESS_TOKEN and access-token are one name.
  if (SECRET_NAME.test(name.replace(/([a-z0-9])([A-Z])/g, "$1_$2").toLowerCase())) return true;
  return SECRET_VALUE.some((pattern) => pattern.test(value));
}

// A copy of a JSON value without the members that look secret, and how many
// were left out.
export function withoutSecrets(value, name = "") {
  if (Array.isArray(value)) {
    let excluded = 0;
    const kept = [];
    for (const element of value) {
      if (looksSecret(element, name)) {
        excluded += 1;
        continue;
      }
      const inner = withoutSecrets(element, name);
      excluded += inner.excluded;
      kept.push(inner.value);
    }
    return { value: kept, excluded };
  }
  if (value !== null && typeof value === "object") {
    let excluded = 0;
    const kept = {};
    for (const [key, member] of Object.entries(value)) {
      if (looksSecret(member, key)) {
        excluded += 1;
        continue;
      }
      const inner = withoutSecrets(member, key);
      excluded += inner.excluded;
      kept[key] = inner.value;
    }
    return { value: kept, excluded };
  }
  return { value, excluded: 0 };
}
