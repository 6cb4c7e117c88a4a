// What the access panel derives from the policy and the tool and kind lists.
import type { McpPolicy } from "../ui/formatting";

export type ToolInfo = { id: string; label: string; group?: string };

// The tools that change the memory itself rather than read it.
const MEMORY_CHANGING = new Set(["create_memory", "update_memory", "forget_memory"]);
export const MEMORY_CHANGE_LINE = "They change your memory directly; your AI app asks you before each change.";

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
