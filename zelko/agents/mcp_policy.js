// The access policy as the MCP server applies it, read from mcp.json of its
// data folder. The desktop program is the file's only writer; a file that is
// there but cannot be read as a policy shares nothing until it is mended.
import fs from "node:fs";
import path from "node:path";

export const MCP_POLICY_FILE = "mcp.json";

export function defaultMcpPolicy() {
  return { enabled: true, tools: {}, kinds: {}, blockedWords: [], privateFolders: [] };
}

const SHARE_NOTHING = { enabled: false, tools: {}, kinds: {}, blockedWords: [], privateFolders: [] };

// { policy, error }: `policy` always has the five members in their types.
export async function readMcpPolicy(dataDir) {
  let text;
  try {
    text = await fs.promises.readFile(path.join(dataDir, MCP_POLICY_FILE), "utf8");
  } catch (error) {
    if (error.code === "ENOENT") return { policy: defaultMcpPolicy() };
    return { policy: { ...SHARE_NOTHING }, error: `mcp.json cannot be read: ${error.message}` };
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return { policy: { ...SHARE_NOTHING }, error: "mcp.json is not valid JSON" };
  }
  if (value === null) value = {};
  if (typeof value !== "object" || Array.isArray(value)) return { policy: { ...SHARE_NOTHING }, error: "mcp.json does not hold a policy" };
  const object = (v) => (v && typeof v === "object" && !Array.isArray(v) ? v : {});
  const strings = (v) => (Array.isArray(v) ? v.filter((x) => typeof x === "string") : []);
  return {
    policy: {
      enabled: value.enabled !== false,
      tools: object(value.tools),
      kinds: object(value.kinds),
      blockedWords: strings(value.blockedWords),
      privateFolders: strings(value.privateFolders),
    },
  };
}

export function toolAllowed(policy, tool) {
  return policy.enabled && policy.tools[tool] !== false;
}

export function kindVisible(policy, kind) {
  return policy.enabled && policy.kinds[kind] !== false;
}
