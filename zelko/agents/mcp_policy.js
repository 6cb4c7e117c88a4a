// The access policy as the MCP server applies it, read from mcp.json of its
// data folder. The desktop program is the file's only writer; a file that is
// there but cannot be read as a policy, or that holds a member of the wrong
// type, shares nothing until it is mended: a restriction typed wrongly must
// never switch itself off.
import fs from "node:fs";
import path from "node:path";

export const MCP_POLICY_FILE = "mcp.json";

// The members and their types, read by the page too, so both call the same
// file mistyped.
const RULES = JSON.parse(fs.readFileSync(new URL("./mcp_policy.json", import.meta.url), "utf8"));
export const FIX_HINT = RULES.fixHint;

export function defaultMcpPolicy() {
  return { enabled: true, tools: {}, kinds: {}, blockedWords: [], privateFolders: [] };
}

const SHARE_NOTHING = { enabled: false, tools: {}, kinds: {}, blockedWords: [], privateFolders: [] };

const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
const FITS = {
  boolean: (v) => typeof v === "boolean",
  switches: (v) => isObject(v) && Object.values(v).every((on) => typeof on === "boolean"),
  texts: (v) => Array.isArray(v) && v.every((item) => typeof item === "string"),
};
const MEMBERS = RULES.members.map(({ name, type, wanted }) => [name, FITS[type], wanted]);

// The reason a parsed value is no policy, or null when it is one.
export function policyFault(value) {
  if (!isObject(value)) return "mcp.json does not hold a policy";
  for (const [name, fits, wanted] of MEMBERS) {
    if (Object.hasOwn(value, name) && !fits(value[name])) return `mcp.json's "${name}" should be ${wanted}`;
  }
  return null;
}

export const NO_HOME_TEXT = "no home folder is known, so Tavro cannot find mcp.json";
export const ELSEWHERE_TEXT = "mcp.json is missing from the .tavro folder of the home folder, where Tavro keeps it";

// The one place of mcp.json: the .tavro folder of the home folder, where the
// desktop program writes it whatever TAVRO_HOME says. A missing file there
// is the default policy only when the server's data folder is that same
// folder; for any other data folder the user's rules may lie elsewhere, so
// nothing is shared.
export function mcpPolicyPlace({ dataDir, home }) {
  if (!home) return { folder: null, missing: NO_HOME_TEXT };
  const folder = path.join(home, ".tavro");
  return { folder, missing: path.resolve(dataDir) === path.resolve(folder) ? null : ELSEWHERE_TEXT };
}

// { policy, error }: `policy` always has the five members in their types.
// `place` is a data folder, or what mcpPolicyPlace answered.
export async function readMcpPolicy(place) {
  const { folder, missing = null } = typeof place === "string" ? { folder: place } : place;
  if (folder === null) return { policy: { ...SHARE_NOTHING }, error: missing };
  let text;
  try {
    text = await fs.promises.readFile(path.join(folder, MCP_POLICY_FILE));
  } catch (error) {
    if (error.code === "ENOENT") return missing === null ? { policy: defaultMcpPolicy() } : { policy: { ...SHARE_NOTHING }, error: missing };
    return { policy: { ...SHARE_NOTHING }, error: `mcp.json cannot be read: ${error.message}` };
  }
  let value;
  try {
    // Read as the desktop program reads it: malformed UTF-8 is refused and
    // a byte-order mark is read past.
    value = JSON.parse(new TextDecoder("utf-8", { fatal: true, ignoreBOM: false }).decode(text));
  } catch {
    return { policy: { ...SHARE_NOTHING }, error: "mcp.json is not valid JSON" };
  }
  if (value === null) value = {};
  const fault = policyFault(value);
  if (fault !== null) return { policy: { ...SHARE_NOTHING }, error: fault };
  return { policy: { ...defaultMcpPolicy(), ...pick(value) } };
}

function pick(value) {
  return Object.fromEntries(MEMBERS.map(([name]) => name).filter((name) => Object.hasOwn(value, name)).map((name) => [name, value[name]]));
}

export function toolAllowed(policy, tool) {
  return policy.enabled && policy.tools[tool] !== false;
}

export function kindVisible(policy, kind) {
  return policy.enabled && policy.kinds[kind] !== false;
}
