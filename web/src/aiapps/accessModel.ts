// What the access panel derives from the policy and the tool and kind lists.
import catalogue from "../../../zelko/mcp/tools.json";
import policyRules from "../../../zelko/agents/mcp_policy.json";
import type { McpPolicy } from "../ui/formatting";

export type ToolInfo = { id: string; label: string; group?: string };

// The tools that change the memory itself rather than read it, as our MCP
// server's catalogue marks them.
const MEMORY_CHANGING = new Set(catalogue.tools.filter((tool) => tool.use === "suggests").map((tool) => tool.name));
export const MEMORY_CHANGE_LINE = catalogue.changeLine;

export const changesMemory = (toolId: string) => MEMORY_CHANGING.has(toolId);
export const toolOn = (policy: McpPolicy, id: string) => policy.tools[id] !== false;
export const kindVisible = (policy: McpPolicy, kind: string) => policy.kinds[kind] !== false;

export function toolGroups(tools: ToolInfo[]): string[] {
  const groups: string[] = [];
  for (const tool of tools) {
    if (typeof tool.group === "string" && tool.group !== "" && !groups.includes(tool.group)) groups.push(tool.group);
  }
  return groups;
}

export function policySummary(policy: McpPolicy, tools: ToolInfo[], kinds: string[]): string {
  const parts: string[] = [];
  if (tools.length > 0) {
    const on = tools.filter((tool) => toolOn(policy, tool.id)).length;
    parts.push(on === tools.length ? `All ${tools.length} permissions on` : `${on} of ${tools.length} permissions on`);
  }
  if (kinds.length > 0) {
    const visible = kinds.filter((kind) => kindVisible(policy, kind)).length;
    parts.push(visible === kinds.length ? "all memory kinds visible" : `${visible} of ${kinds.length} memory kinds visible`);
  }
  const rules = policy.blockedWords.length + policy.privateFolders.length;
  if (rules > 0) parts.push(`${rules} private rule${rules === 1 ? "" : "s"}`);
  return parts.length > 0 ? parts.join(" · ") : "Full notes and memories access";
}

// The members of mcp.json and their types, the same table our MCP server
// reads: a member of the wrong type makes it share nothing, so the panel
// says so instead of drawing the rule as if it held.

const isPlainObject = (v: unknown): v is Record<string, unknown> => v !== null && typeof v === "object" && !Array.isArray(v);
const FITS: Record<string, (v: unknown) => boolean> = {
  boolean: (v) => typeof v === "boolean",
  switches: (v) => isPlainObject(v) && Object.values(v).every((on) => typeof on === "boolean"),
  texts: (v) => Array.isArray(v) && v.every((item) => typeof item === "string"),
};

export const POLICY_FIX_HINT = policyRules.fixHint;

// The text the panel shows for a policy that shares nothing, or null.
export function policyProblem(reply: { policy?: unknown; error?: unknown } | null): string | null {
  if (typeof reply?.error === "string" && reply.error !== "") {
    return reply.error.includes(POLICY_FIX_HINT) ? reply.error : `${reply.error} ${POLICY_FIX_HINT}`;
  }
  const policy = reply?.policy;
  if (policy === undefined || policy === null) return null;
  if (!isPlainObject(policy)) return `mcp.json does not hold a policy, so AI apps are shown nothing. ${POLICY_FIX_HINT}`;
  for (const { name, type, wanted } of policyRules.members) {
    if (Object.hasOwn(policy, name) && !FITS[type](policy[name])) {
      return `mcp.json's "${name}" should be ${wanted}, so AI apps are shown nothing. ${POLICY_FIX_HINT}`;
    }
  }
  return null;
}

// The folder connectors write their notes into (mail bodies, Drive
// documents, site pages): Sources in the memory files folder that `roots`
// answers, or null while there is none.
export function connectorNotesFolder(reply: unknown): string | null {
  const roots = (reply as { roots?: unknown } | null)?.roots;
  if (!Array.isArray(roots)) return null;
  const memory = roots.find((root) => (root as { kind?: unknown })?.kind === "memory") as { path?: unknown } | undefined;
  return typeof memory?.path === "string" && memory.path !== "" ? `${memory.path.replace(/\/+$/, "")}/Sources` : null;
}
