// Which environment values of an MCP server look like secrets, so that a
// setup zip never carries them.
const SECRET_NAME = /(key|token|secret|passw|pwd|auth|credential|private|session|cookie)/i;
const SECRET_VALUE = [
  /^sk-[A-Za-z0-9_-]{10,}/, /^gh[pousr]_[A-Za-z0-9]{20,}/, /^github_pat_/, /^xox[abposr]-/, /^AKIA[0-9A-Z]{16}$/,
  /^eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\./, /^tvk_/, /^Bearer\s+\S+/i, /^[A-Za-z0-9+/_=-]{32,}$/,
];

export function looksSecret(name, value) {
  if (typeof value !== "string" || value === "") return false;
  return SECRET_NAME.test(name) || SECRET_VALUE.some((pattern) => pattern.test(value));
}

// The server's definition with every secret-looking value of `env` and
// `headers` emptied, and the names of those left out.
export function withoutSecrets(definition) {
  const copy = structuredClone(definition ?? {});
  const leftOut = [];
  for (const member of ["env", "headers"]) {
    const values = copy[member];
    if (!values || typeof values !== "object") continue;
    for (const [name, value] of Object.entries(values)) {
      if (looksSecret(name, value)) {
        values[name] = "";
        leftOut.push(name);
      }
    }
  }
  return { definition: copy, leftOut };
}
