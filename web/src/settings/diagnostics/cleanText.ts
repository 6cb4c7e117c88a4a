// What a support report leaves out: e-mail addresses, tokens and keys, and
// the user's name wherever it shows in a path. The steps run in this order,
// so a later one never sees what an earlier one already took out.

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

const EMAIL = /[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g;
const AUTH_SCHEME = /\b(Bearer|Basic|Token)\s+[A-Za-z0-9._~+/=-]{8,}/gi;
const JWT = /\beyJ[A-Za-z0-9_-]{2,}\.[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]{5,}/g;
const PREFIXED_KEY = /\b(?:sk|pk|rk)-[A-Za-z0-9_-]{12,}/g;
const SERVICE_TOKEN = /\b(?:(?:ghp|gho|ghu|ghs|ghr|github_pat|hf|AKIA|ASIA)_?[A-Za-z0-9_]{16,}|xox[abprs]-[A-Za-z0-9_-]{16,})/g;
const SETTING =
  /\b([A-Za-z_]*(?:token|secret|password|passwd|api[_-]?key|apikey|auth|session|license|key))(\s*[=:]\s*)("?)[^\s"&,;]{4,}\3/gi;
const WINDOWS_USER = /(^|[\s"'(=:])[A-Za-z]:[\\/](?:Users|Documents and Settings)[\\/](?!Public(?:[\\/\s"':]|$))[^\\/\s"':]+/gi;
const UNIX_USER = /(^|[\s"'(=:])\/(?:Users|home)\/(?!Shared(?:[/\s"':]|$))[^/\s"':]+/g;
const LONG_RUN =
  /(?<![A-Za-z0-9_\-./\\])(?=[A-Za-z0-9_-]*[0-9])(?=[A-Za-z0-9_-]*[A-Za-z])[A-Za-z0-9_-]{40,}(?![A-Za-z0-9_\-/\\]|\.[A-Za-z0-9])/g;

function withoutHome(text: string, home: string | null | undefined): string {
  const bare = (home ?? "").replace(/[\\/]+$/, "");
  const spellings = new Set([bare, bare.replace(/\\/g, "/"), bare.replace(/\//g, "\\")]);
  let out = text;
  for (const spelling of spellings) {
    if (spelling.length <= 1) continue;
    out = out.replace(new RegExp(`${escape(spelling)}(?=$|[/\\\\\\s"'):,])`, "gi"), "~");
  }
  return out;
}

export function cleanText(text: string, home?: string | null): string {
  const steps = text
    .replace(EMAIL, "[email]")
    .replace(AUTH_SCHEME, "$1 [redacted]")
    .replace(JWT, "[redacted]")
    .replace(PREFIXED_KEY, "[redacted]")
    .replace(SERVICE_TOKEN, "[redacted]")
    .replace(SETTING, "$1$2$3[redacted]$3");
  return withoutHome(steps, home)
    .replace(WINDOWS_USER, "$1~")
    .replace(UNIX_USER, "$1~")
    .replace(LONG_RUN, "[redacted]");
}
